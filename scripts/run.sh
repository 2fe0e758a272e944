#!/usr/bin/env bash
# Builds everything and starts Velmaro from the build's program folder; `run.sh plivet [args]` starts
# Plivet instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
program=velmaro
if [ "${1:-}" = plivet ]; then
  program=plivet
  shift
fi
# Both are desktop programs: without a display Qt could only fail somewhere inside.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "$program needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Run it from a desktop session, or on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/bin/$program [file]" >&2
  exit 1
fi
exec "build/bin/$program" "$@"
