#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) and starts it, with the
# picture file given if any.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build.sh program
exec ./build/vorunda "$@"
