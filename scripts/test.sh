#!/usr/bin/env bash
# Builds everything and runs every test: all tests in build/, then everything
# but the end-to-end tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ (the window and file tests
# offscreen), with a short run of random user input on the instrumented
# program on a private Xvfb; then the Qt-free configuration in build-qt-free/
# (the engine, the click protocol and the pan, with no Qt at all), built and
# tested under the same sanitizers. Fails when any test fails or any
# sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

jobs=$(nproc)

echo "== All tests"
(cd build && ctest --output-on-failure --timeout 600 -j "$jobs")

echo "== All but the end-to-end tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVORUNDA_QT_FREE_ONLY=OFF -DVORUNDA_SANITIZE=ON >/dev/null
cmake --build build-sanitize
# shellcheck source=scripts/sanitizer-env.sh
source scripts/sanitizer-env.sh
(cd build-sanitize && ctest --output-on-failure --timeout 600 -j "$jobs" --label-exclude e2e)

echo "== The Qt-free configuration under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-qt-free -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVORUNDA_QT_FREE_ONLY=ON -DVORUNDA_SANITIZE=ON >/dev/null
cmake --build build-qt-free
(cd build-qt-free && ctest --output-on-failure --timeout 600 -j "$jobs")
