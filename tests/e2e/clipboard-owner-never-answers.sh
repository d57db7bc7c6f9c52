#!/usr/bin/env bash
# Another program holds the clipboard and hangs (SilentClipboardOwner.cpp):
# it answers nothing, or only the request for its targets. Ctrl+V: the window
# answers throughout (the progress dialog shows within two seconds, even on a
# busy machine, and キャンセル works), and 貼り付け says why within a few
# seconds. Then a huge bitmap from another program, pasted under an
# address-space limit smaller than twice its size, opens: it goes to a file
# as it comes, never held whole, and the program lives on.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"
: "${SILENT_OWNER:?the clipboard owner that never answers}"

milliseconds() {
    date +%s%3N
}

# Starts the owner in mode $1 and waits until it holds the clipboard.
start_silent_owner() {
    local log="$E2E_WORK/owner-$1.log"
    start_owned "$SILENT_OWNER" "$1" >"$log" 2>&1
    poll grep -qx owner "$log" || fail "the owner did not take the clipboard"
}

end_owner() {
    kill "${started_pids[-1]}" 2>/dev/null || true
    wait "${started_pids[-1]}" 2>/dev/null || true
    unset 'started_pids[-1]'
}

# Ctrl+V; sets PROGRESS to the progress dialog once it shows.
paste_and_see_progress() {
    focus_main_window
    local before
    before=$(visible_windows)
    PASTED_AT=$(milliseconds)
    xdotool key ctrl+v
    poll new_window_besides "$before" || fail "no progress dialog while the owner hangs"
    PROGRESS=$NEW_WINDOW
    local took=$(($(milliseconds) - PASTED_AT))
    echo "   progress shown after $took ms"
    [ "$took" -lt 2000 ] || fail "the window showed nothing for $took ms"
}

start_display
start_program

for mode in silent targets; do
    step "An owner that answers $([ $mode = silent ] && echo nothing || echo its targets only): キャンセル"
    start_silent_owner "$mode"
    paste_and_see_progress
    xdotool windowfocus --sync "$PROGRESS"
    xdotool key Escape
    poll window_hidden "$PROGRESS" || fail "キャンセル did not close the progress dialog"
    focus_main_window
    wait_for_program

    step "The same, waited out: 貼り付け says why"
    paste_and_see_progress
    poll window_hidden "$PROGRESS" || fail "the paste never gave up on the owner"
    poll new_window_besides "$PROGRESS" || fail "貼り付け said nothing about the owner"
    message=$NEW_WINDOW
    echo "   told after $(($(milliseconds) - PASTED_AT)) ms"
    # The owner is given two seconds per answer; the rest is a busy machine.
    [ $(($(milliseconds) - PASTED_AT)) -lt 6000 ] || fail "the reason came after six seconds"
    import -window root "$E2E_WORK/no-answer-$mode.png"
    xdotool windowfocus --sync "$message"
    xdotool key Return
    poll window_hidden "$message" || fail "the message stayed open"
    title_is "Vorunda" || fail "the window's title changed"
    end_owner
done
end_program

step "A huge bitmap from another program, under an address-space limit"
# 7000 x 7000 at 32 bits, bottom-up, all black: 196 MB, made sparse.
huge="$E2E_WORK/huge.bmp"
python3 - "$huge" <<'PYTHON'
import struct, sys
width = height = 7000
pixels = width * height * 4
header = struct.pack("<2sIHHI", b"BM", 54 + pixels, 0, 0, 54)
header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, pixels, 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as out:
    out.write(header)
    out.truncate(54 + pixels)
PYTHON
start_owned xclip -quiet -selection clipboard -t image/bmp -i "$huge" >"$E2E_WORK/xclip.log" 2>&1
poll bash -c 'xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx image/bmp' ||
    fail "xclip did not take the clipboard"
launcher="$E2E_WORK/vorunda-limited"
printf '#!/bin/sh\nexec prlimit --as=%d "%s" "$@"\n' $((400 * 1024 * 1024)) "$VORUNDA" >"$launcher"
chmod +x "$launcher"
start_program_from "$launcher"
focus_main_window
xdotool key ctrl+v
pasted_or_ended() {
    ! kill -0 "$PROGRAM_PID" 2>/dev/null || title_is "（貼り付けた画像）- Vorunda"
}
start=$(milliseconds)
poll pasted_or_ended || {
    import -window root "$E2E_WORK/huge-paste.png"
    fail "the huge bitmap was not pasted (see huge-paste.png)"
}
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program died of the paste: $(cat "$E2E_WORK/vorunda.log")"
echo "   pasted in $(($(milliseconds) - start)) ms"
kill -0 "$PROGRAM_PID" || fail "the program ended"
