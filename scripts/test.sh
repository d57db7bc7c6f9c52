#!/usr/bin/env bash
# Builds everything and runs every test: all tests in build/, then the
# Qt-free tests again under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/. Fails when any test fails or any sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

jobs=$(nproc)

echo "== All tests"
(cd build && ctest --output-on-failure --timeout 600 -j "$jobs")

echo "== Engine and pan tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVORUNDA_ENGINE_ONLY=ON -DVORUNDA_SANITIZE=ON >/dev/null
cmake --build build-sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure --timeout 600 -j "$jobs")
