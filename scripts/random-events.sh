#!/usr/bin/env bash
# A long run of seeded random user input on the program built with
# AddressSanitizer and UndefinedBehaviorSanitizer, on a private Xvfb:
#   bash scripts/random-events.sh SEED COUNT [FOLDER...]
# Each FOLDER holds more hostile files to open besides the repository's.
# Builds build-sanitize/ first. Prints the seed, the events of each kind, the
# slowest answer of the window and the duration; fails on a crash, a hang or a
# sanitizer report (the scratch folder is then kept in build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:?usage: random-events.sh SEED COUNT [FOLDER...]}
count=${2:?usage: random-events.sh SEED COUNT [FOLDER...]}
shift 2
folders=()
for folder in "$@"; do
    folders+=("$(cd "$folder" && pwd)")
done

bash scripts/install-deps.sh
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVORUNDA_QT_FREE_ONLY=OFF -DVORUNDA_SANITIZE=ON >/dev/null
cmake --build build-sanitize --target vorunda random_events picture_tool

build=$PWD/build-sanitize
VORUNDA=$build/vorunda RANDOM_EVENTS=$build/tests/random/random_events \
    PICTURE_TOOL=$build/tests/e2e/picture_tool SOURCE_DIR=$PWD \
    E2E_WORK=$build/random-events-$seed \
    bash tests/random/random-events.sh "$seed" "$count" "${folders[@]}"
