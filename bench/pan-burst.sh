#!/usr/bin/env bash
# 50 clicks on 上 through a real X server: in the program, with a picture open
# and its copy on the clipboard, and in a bare window with one push button at
# the same place, by turns. Each burst is timed from its first press until the
# window answers a request for the clipboard's targets, which it handles only
# after every click before it. Prints the medians and their ratio.
#
#   bash bench/pan-burst.sh [ROUNDS] [PROGRAM]   (default 5 bursts a turn, 3 turns;
#                                                 build/vorunda)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
program=${2:-build/vorunda}
[ $# -ge 2 ] || bash scripts/build.sh program >/dev/null
cmake --build build --target pan_burst bare_buttons >/dev/null
tools=build/bench/launch

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=bench/private-display.sh
source bench/private-display.sh
start_private_display 140
convert -size 213x221 gradient:red-blue "BMP3:$work/picture.bmp"

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
window_named() {
    local window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window: $*" >&2; xdotool search --onlyvisible --name . getwindowname %@ >&2; exit 1; }
    echo "$window"
}
burst_program() {
    # A data folder of its own: the copy of the panned picture that the
    # previous turn's program kept would be offered back at this start.
    XDG_DATA_HOME=$(mktemp -d "$work/data.XXXX") "$program" "$work/picture.bmp" >/dev/null 2>&1 &
    local pid=$! window
    # The picture is open once the title names it; コピー needs it.
    window=$(window_named --name 'picture\.bmp')
    sleep 1
    xdotool windowfocus --sync "$window" key ctrl+c
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # 上 stands at (296, 28) of the client area, under the menu bar.
    "$tools/pan_burst" $((X + 296)) $((Y + HEIGHT - 271 + 28)) 50 "$rounds"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
burst_bare() {
    "$tools/bare_buttons" >/dev/null 2>&1 &
    local pid=$! window
    window=$(window_named --class bare_buttons)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$tools/pan_burst" $((X + 296)) $((Y + 51)) 50 "$rounds"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
program_ms=() bare_ms=()
for _ in 1 2 3; do
    mapfile -t -O ${#program_ms[@]} program_ms < <(burst_program)
    mapfile -t -O ${#bare_ms[@]} bare_ms < <(burst_bare)
done
p=$(printf '%s\n' "${program_ms[@]}" | median)
b=$(printf '%s\n' "${bare_ms[@]}" | median)
printf '50 clicks on 上, medians of %d bursts: program %s ms, bare window %s ms, ratio %.2f\n' \
    "${#program_ms[@]}" "$p" "$b" "$(awk -v a="$p" -v b="$b" 'BEGIN {print a / b}')"
