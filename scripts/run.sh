#!/usr/bin/env bash
# Builds everything and starts the program from the build's program folder; "run.sh plivet [args]"
# starts Plivet instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ "${1:-}" = plivet ]; then
  shift
  exec build/bin/plivet "$@"
elif [ -x build/bin/velmaro ]; then
  exec build/bin/velmaro "$@"
else
  echo "Everything is built in build/bin; the Velmaro program itself is not built yet."
fi
