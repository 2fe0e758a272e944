#!/usr/bin/env bash
# Builds and runs every test: the default build, then the AddressSanitizer+UBSan build, then the
# ThreadSanitizer build for the real-time parts (audio layer and engine). Each stage's time is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export AUL_OUTPUT=none QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

stage() { # stage <name> <command...>: runs the command and says how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "--- $name: $((SECONDS - start)) s" >&2
}

for preset in default asan tsan; do
  echo "=== $preset build ==="
  stage "$preset configure" cmake --preset "$preset" >/dev/null
  if [ "$preset" = tsan ]; then
    # ThreadSanitizer covers the real-time parts only: build just their tests, the engine library they
    # load by name, and the program folder's resources.
    tests=$(ninja -C build-tsan -t targets all | sed -n 's/^\(\(audio\|engine\)_[A-Za-z0-9_]*tests\): .*/\1/p' | sort -u)
    stage "$preset build" cmake --build --preset "$preset" -j "$jobs" --target tambrel corvanta_resources $tests
    stage "$preset tests" ctest --preset "$preset" -j "$jobs" -L 'audio|engine'
  else
    stage "$preset build" cmake --build --preset "$preset" -j "$jobs"
    stage "$preset tests" ctest --preset "$preset" -j "$jobs"
  fi
done
