#!/usr/bin/env bash
# Sets up (as root: installs the Debian packages), builds, and starts Tessary
# on the sample project that ships in data/samples.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if [ "$(id -u)" = 0 ]; then bash tools/setup.sh; else echo "start: not root, skipping tools/setup.sh"; fi
cmake -S . -B build -G Ninja
cmake --build build --target tessary
exec ./build/program/tessary "$here/data/samples/house.tsy"
