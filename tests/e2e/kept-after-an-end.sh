#!/usr/bin/env bash
# A changed picture survives any end of the program: SIGTERM, SIGKILL and the
# X server going away each leave a copy that the next start offers back (a
# SIGTERM while that question is open leaves it for the start after), and
# 復元する gives the changed picture pixel for pixel, still unsaved. After
# Save As, or 保存しない at 終了's question, nothing is offered. Two programs
# running at once keep a copy each and never offer each other's; once both are
# killed, the next start offers the newer, and the start after it the other.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

picture="$E2E_WORK/picture.bmp"
"$PICTURE_TOOL" make "$picture" 240 250
opened="$E2E_WORK/opened.png"
expected_picture "$picture" "$opened"
declare -A roll=([up]=+0-30 [down]=+0+30 [left]=-30+0 [right]=+30+0)
for direction in "${!roll[@]}"; do
    convert "$opened" -roll "${roll[$direction]}" "$E2E_WORK/panned-$direction.png"
done
copies="$XDG_DATA_HOME/Vorunda/vorunda/unsaved"

copy_count() {
    find "$copies" -maxdepth 1 -name 'copy-*.png' 2>/dev/null | wc -l
}
copies_are() {
    [ "$(copy_count)" -eq "$1" ]
}

# The program started with the picture, panned in direction $1, its copy on
# disk: $2 copies in all.
start_and_pan() {
    start_program_titled "$picture- Vorunda" "$VORUNDA" "$picture"
    expect_picture "$opened" "the opened picture"
    press_pan_button "$1"
    expect_picture "$E2E_WORK/panned-$1.png" "the picture panned $1"
    wait_for_title "$picture*- Vorunda"
    poll copies_are "$2" || fail "$(copy_count) copies kept, not $2"
}

# The window of type $1 (NORMAL, DIALOG) of the program; sets FOUND.
window_of_type() {
    local candidate
    for candidate in $(visible_windows); do
        if xprop -id "$candidate" _NET_WM_WINDOW_TYPE 2>/dev/null |
            grep -q "_NET_WM_WINDOW_TYPE_$1"; then
            FOUND=$candidate
            return 0
        fi
    done
    return 1
}

# Whether process $1 has ended (a child not yet waited for is a zombie).
process_gone() {
    [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"
}

# Starts the program with nothing to open and waits for its main window.
start_bare() {
    start_owned "$VORUNDA"
    PROGRAM_PID=${started_pids[-1]}
    poll window_of_type NORMAL || fail "the main window did not appear"
    WINDOW=$FOUND
    locate_window
}

# A start that offers a picture back: the question, answered with key $1
# (Return: 復元する, the default), and the picture restored as $2.
start_and_restore() {
    start_bare
    poll window_of_type DIALOG || fail "no picture was offered back"
    DIALOG=$FOUND
    import -window root "$E2E_WORK/offer.png"
    xdotool windowfocus --sync "$DIALOG"
    xdotool key Return
    poll dialog_gone || fail "the question stayed after Return"
    wait_for_title "$picture*- Vorunda"
    expect_picture "$2" "the restored picture"
}

# A start that offers nothing: the window answers, no question is shown.
start_without_offer() {
    start_bare
    wait_for_program
    ! window_of_type DIALOG || fail "a picture was offered back"
    title_is "Vorunda" || fail "the title is '$(xdotool getwindowname "$WINDOW")'"
}

# Ends the program by signal $1 and waits until it is gone; the time in ms.
end_by_signal() {
    local started=$EPOCHREALTIME status=0
    kill "-$1" "$PROGRAM_PID"
    wait "$PROGRAM_PID" || status=$?
    unset 'started_pids[-1]'
    echo "   $1: ended with status $status after" \
        "$(((${EPOCHREALTIME/./} - ${started/./}) / 1000)) ms"
    ENDED_STATUS=$status
}

# 終了, answered with 保存しない: the picture is let go, and the program ends.
exit_without_saving() {
    menu_command f x
    poll window_of_type DIALOG || fail "終了 did not ask about the changed picture"
    DIALOG=$FOUND
    xdotool windowfocus --sync "$DIALOG"
    xdotool key alt+n
    wait "$PROGRAM_PID" || fail "the program ended with a failure status"
    unset 'started_pids[-1]'
}

start_display

step "SIGTERM with a changed picture: it ends cleanly, and the copy stays"
start_and_pan up 1
end_by_signal TERM
[ "$ENDED_STATUS" -eq 0 ] || fail "SIGTERM ended the program with status $ENDED_STATUS"
copies_are 1 || fail "the copy went with SIGTERM"
start_and_restore Return "$E2E_WORK/panned-up.png"
step "Save As: the copy goes, and the next start offers nothing"
save_picture_as "$E2E_WORK/saved.bmp"
poll copies_are 0 || fail "the copy stayed after Save As"
convert "$E2E_WORK/saved.bmp" "$E2E_WORK/saved.png"
same_picture "$E2E_WORK/saved.png" "$E2E_WORK/panned-up.png" ||
    fail_differing "$E2E_WORK/saved.png" "$E2E_WORK/panned-up.png" "the saved restored picture"
end_by_signal TERM
start_without_offer
end_program

step "SIGKILL with a changed picture"
start_and_pan left 1
end_by_signal KILL
step "SIGTERM while the question is open: the copy stays for the next start"
start_bare
poll window_of_type DIALOG || fail "no picture was offered back"
end_by_signal TERM
[ "$ENDED_STATUS" -eq 0 ] || fail "SIGTERM ended the program with status $ENDED_STATUS"
copies_are 1 || fail "the copy went with the unanswered question"
start_and_restore Return "$E2E_WORK/panned-left.png"
step "終了 and 保存しない: the copy goes"
exit_without_saving
copies_are 0 || fail "the copy stayed after 保存しない"
start_without_offer
end_program

step "The X server goes away with a changed picture"
start_and_pan down 1
kill -KILL "${started_pids[0]}"
poll process_gone "$PROGRAM_PID" || fail "the program outlived its X server"
wait "$PROGRAM_PID" || true
unset 'started_pids[-1]'
started_pids=("${started_pids[@]:1}")
rm -f "$E2E_WORK/display-number" # the new server tells its own
start_display
start_and_restore Return "$E2E_WORK/panned-down.png"
exit_without_saving

step "Two programs at once: neither offers the other's copy"
start_and_pan up 1
first=$PROGRAM_PID
start_bare
wait_for_program
! window_of_type DIALOG || fail "the second program offered the first one's picture"
end_program
start_and_pan right 2
kill -KILL "$first" "$PROGRAM_PID"
wait "$first" "$PROGRAM_PID" || true
started_pids=("${started_pids[@]:0:1}")
step "Both killed: the newer is offered first, then the other"
start_and_restore Return "$E2E_WORK/panned-right.png"
exit_without_saving
start_and_restore Return "$E2E_WORK/panned-up.png"
exit_without_saving
start_without_offer
end_program
