#!/usr/bin/env bash
# Sets up, builds and runs every test, then the project reader's fuzz targets
# briefly when clang is installed. With TSY_SANITIZE=1 it builds with the
# address and undefined-behaviour sanitizers in a separate build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

# A compiler warning in the project's own code stops the builds that have
# been seen clean with this machine's compilers (g++ 12, plain and with the
# sanitizers, and clang 14 for the fuzz targets); TSY_WERROR=0 lets a newer
# compiler's new warnings through.
werror=OFF
if [ "${TSY_WERROR:-1}" = 1 ]; then
  werror=ON
fi

build=build
flags=(-DTSY_WERROR="$werror")
if [ "${TSY_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  flags+=(-DTSY_SANITIZE=ON)
fi

# Optimised without debugging information: a test run needs no debugger, and
# leaving it out shortens compiling and above all linking.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "${flags[@]}"
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The fuzz targets of the project reader and the rule-file loader, briefly,
# when clang is there: each runs from its seeds for TSY_FUZZ_SECONDS (20
# unless set), and any finding fails the run. TSY_FUZZ=0 leaves them out.
if [ "${TSY_FUZZ:-1}" = 1 ] && command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTSY_FUZZ=ON -DTSY_SANITIZE=ON -DTSY_WERROR="$werror" -DTSY_FUZZ_SECONDS="${TSY_FUZZ_SECONDS:-20}"
  cmake --build build-fuzz --target project_file_fuzz project_document_file_fuzz rule_file_fuzz
  ctest --test-dir build-fuzz -R '_fuzz$' --output-on-failure
fi
