#!/usr/bin/env bash
# Builds and runs every test: the default build, then the AddressSanitizer+UBSan build, then the
# ThreadSanitizer build for the real-time parts (audio layer and engine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export AUL_OUTPUT=none QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

for preset in default asan tsan; do
  echo "=== $preset build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = tsan ]; then
    ctest --preset "$preset" -j "$jobs" -L 'audio|engine'
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
