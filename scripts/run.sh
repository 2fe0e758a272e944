#!/usr/bin/env bash
# Builds everything and starts the program from the build's program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ ! -x build/bin/velmaro ]; then
  echo "Everything is built in build/bin; the Velmaro program itself is not built yet."
  exit 0
fi
# Velmaro is a desktop program: without a display Qt could only fail somewhere inside.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Velmaro needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Run it from a desktop session, or on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/bin/velmaro [project.audioproj]" >&2
  exit 1
fi
exec build/bin/velmaro "$@"
