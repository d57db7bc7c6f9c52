#!/usr/bin/env bash
# A read stuck in the system, as on a share that stopped answering: the
# program is started with a stand-in (StuckRead.cpp) under which every read of
# stuck.bmp blocks on a named pipe that this test holds open without writing.
# Open it, キャンセル, and a good file opens within a second; three more
# stuck reads, each cancelled, more than the program lets go, and the window
# still answers; then Exit ends the process within a second, whatever the
# stuck reads do.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"
: "${STUCK_READ:?the stand-in library}"

stuck="$E2E_WORK/stuck.bmp"
good="$E2E_WORK/good.bmp"
pipe="$E2E_WORK/share"
"$PICTURE_TOOL" make "$stuck" 50 40
"$PICTURE_TOOL" make "$good" 120 90
mkfifo "$pipe"
# Read and write: the pipe has a writer that never writes, and opening it
# does not wait for one.
exec 3<>"$pipe"
exit_commands+=("exec 3>&-")

launcher="$E2E_WORK/vorunda-on-a-stuck-share"
cat >"$launcher" <<LAUNCHER
#!/bin/sh
LD_PRELOAD="$STUCK_READ" STUCK_FILE="$stuck" STUCK_PIPE="$pipe" exec "$VORUNDA" "\$@"
LAUNCHER
chmod +x "$launcher"

start_display
start_program_from "$launcher"

milliseconds() {
    date +%s%3N
}

# Opens the stuck file through the dialog and presses キャンセル (Escape) in
# the progress dialog that then shows.
open_stuck_and_cancel() {
    menu_command f o
    wait_for_dialog
    type_path_into_dialog "$stuck"
    local before
    before=$(visible_windows)
    poll new_window_besides "$before" || fail "no progress dialog while the read is stuck"
    local progress=$NEW_WINDOW
    xdotool windowfocus --sync "$progress"
    xdotool key Escape
    poll window_hidden "$progress" || fail "the progress dialog stayed after キャンセル"
}

# Opens the good file and measures the time from the dialog's closing to the
# title naming it; fails past a second.
open_good_within_a_second() {
    menu_command f o
    wait_for_dialog
    type_path_into_dialog "$good"
    local start=$(milliseconds)
    poll title_is "$good- Vorunda" || fail "the good file did not open after a stuck read"
    local took=$(($(milliseconds) - start))
    echo "   opened in $took ms"
    [ "$took" -lt 1000 ] || fail "the good file took $took ms to open"
}

step "A stuck read, キャンセル, then a good file"
open_stuck_and_cancel
open_good_within_a_second
expected_picture "$good" "$E2E_WORK/good-shown.png"
expect_picture "$E2E_WORK/good-shown.png" "the good file after a stuck read"

step "Three more stuck reads, each cancelled; the window still answers"
for _ in 1 2 3; do
    open_stuck_and_cancel
done
focus_main_window
wait_for_program

step "Exit ends the process within a second"
process_ended() {
    local state
    state=$(ps -o stat= -p "$PROGRAM_PID" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}
menu_command f x
# From the moment the menu has closed on 終了.
start=$(milliseconds)
until process_ended; do
    [ $(($(milliseconds) - start)) -lt 1000 ] || fail "the program still runs a second after Exit"
    sleep 0.02
done
echo "   ended in $(($(milliseconds) - start)) ms"
wait "$PROGRAM_PID" || true
unset 'started_pids[-1]'
