#!/usr/bin/env bash
# Builds the picture reader's fuzz target with clang into build-fuzz/ and runs
# it on the seed corpus in fuzz/corpus/reader (new finds are added there).
# Arguments go to libFuzzer, e.g. -max_total_time=600; they come after the
# defaults below, and libFuzzer takes the last value of a flag, so any of
# them can be overridden (e.g. -rss_limit_mb=512). The default memory limit
# is what a read may take at most: a picture within the limits at 32 bits a
# pixel, what the decoders keep besides, and the sanitizers' own share.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build"
mkdir -p "$root/fuzz/corpus/reader" "$build/artifacts"
export QT_QPA_PLATFORM=offscreen
exec "$build/reader_fuzzer" -rss_limit_mb=512 -timeout=10 -max_len=65536 \
    -artifact_prefix="$build/artifacts/" "$@" "$root/fuzz/corpus/reader"
