#!/usr/bin/env bash
# Configures and builds into build/: everything, tests and benchmarks
# included, or with `build.sh program` the program alone.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-all}" = program ]; then
    # The tests stay as the last full build configured them: a build folder
    # made by the program alone gets none.
    tests=()
    [ -f build/CMakeCache.txt ] || tests=(-DVORUNDA_TESTS=OFF)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
    cmake --build build --target vorunda
else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORUNDA_TESTS=ON >/dev/null
    cmake --build build
fi
