#!/usr/bin/env bash
# Sets up, builds and runs every test. With TSY_SANITIZE=1 it builds with the
# address and undefined-behaviour sanitizers in a separate build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

build=build
flags=()
if [ "${TSY_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  flags+=(-DTSY_SANITIZE=ON)
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
