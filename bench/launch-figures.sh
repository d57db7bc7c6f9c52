#!/usr/bin/env bash
# Launch figures: time from start until the window is mapped, and resident
# memory once shown, for the program and for a bare Qt window (a main window
# with a menu bar and a label) built in the same run. Each is started RUNS
# times, alternating, on a private Xvfb; the medians are printed with their
# ratio.
#
#   bash bench/launch-figures.sh [RUNS]     (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
settle_ms=1000

bash scripts/build.sh >/dev/null
export XDG_RUNTIME_DIR=$(mktemp -d)
cmake --build build --target bare_window launch_probe >/dev/null

trap 'kill ${xvfb_pid:-} 2>/dev/null || true' EXIT
# shellcheck source=bench/private-display.sh
source bench/private-display.sh
start_private_display 90

program_times=() program_rss=() bare_times=() bare_rss=()
# One unmeasured start of each, so both run with warm file caches.
build/bench/launch/launch_probe 0 build/vorunda >/dev/null
build/bench/launch/launch_probe 0 build/bench/launch/bare_window >/dev/null
for _ in $(seq "$runs"); do
    read -r t m < <(build/bench/launch/launch_probe "$settle_ms" build/vorunda)
    program_times+=("$t") program_rss+=("$m")
    read -r t m < <(build/bench/launch/launch_probe "$settle_ms" build/bench/launch/bare_window)
    bare_times+=("$t") bare_rss+=("$m")
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
pt=$(median "${program_times[@]}") bt=$(median "${bare_times[@]}")
pm=$(median "${program_rss[@]}") bm=$(median "${bare_rss[@]}")
printf 'runs: %s each, medians\n' "$runs"
printf '%-22s %10s %12s\n' "" "map (ms)" "RSS (kB)"
printf '%-22s %10s %12s\n' "vorunda" "$pt" "$pm"
printf '%-22s %10s %12s\n' "bare Qt window" "$bt" "$bm"
awk -v a="$pt" -v b="$bt" -v c="$pm" -v d="$bm" \
    'BEGIN {printf "%-22s %10.2f %12.2f\n", "ratio", a / b, c / d}'
