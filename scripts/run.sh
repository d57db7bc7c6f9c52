#!/usr/bin/env bash
# Builds the program and starts it, with the picture file given if any.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/vorunda "$@"
