#!/usr/bin/env bash
# The clipboard shared with another program: xclip offers a PNG, Ctrl+V pastes
# it (the title names it as pasted, the box shows its top-left part); a pan
# marks the title as changed; during a selection Ctrl+C hands xclip the picture
# without the guide dots, as PNG. Then Exit asks before the changed picture is
# lost, and Escape in that question keeps the program running.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

picture="$E2E_WORK/picture.bmp"
# Larger than the box, so that only its top-left part is pasted.
"$PICTURE_TOOL" make "$picture" 240 250
convert "$picture" "$E2E_WORK/offered.png"
pasted_title="（貼り付けた画像）- Vorunda"

start_display
start_program

step "xclip offers a PNG; Ctrl+V"
clipboard_has_png() {
    xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx image/png
}
start_owned xclip -quiet -selection clipboard -t image/png -i "$E2E_WORK/offered.png" \
    >"$E2E_WORK/xclip.log" 2>&1
poll clipboard_has_png || fail "xclip did not take the clipboard"
focus_main_window
xdotool key ctrl+v
wait_for_title "$pasted_title"
expected_picture "$picture" "$E2E_WORK/pasted.png"
expect_picture "$E2E_WORK/pasted.png" "the pasted picture"

step "A pan marks the title as changed"
press_pan_button up
expected_picture "$picture" "$E2E_WORK/panned.png" up
expect_picture "$E2E_WORK/panned.png" "the pasted picture panned up"
wait_for_title "（貼り付けた画像）*- Vorunda"

step "Start, a first end, and Ctrl+C"
menu_command t
click_picture 100,110
expected_picture "$picture" "$E2E_WORK/first-end.png" up start click=100,110
expect_picture "$E2E_WORK/first-end.png" "the guides and the first end"
focus_main_window
xdotool key ctrl+c
# xclip kept the clipboard until the program took it.
poll test ! -d "/proc/${started_pids[-1]}" || fail "xclip still holds the clipboard"
poll clipboard_has_png || fail "the program offers no PNG on the clipboard"
xclip -o -selection clipboard -t image/png >"$E2E_WORK/copied.png" ||
    fail "xclip could not take the copied picture"
[ "$(head -c 4 "$E2E_WORK/copied.png" | tail -c 3)" = "PNG" ] || fail "the copy is no PNG"
same_picture "$E2E_WORK/copied.png" "$E2E_WORK/panned.png" ||
    fail_differing "$E2E_WORK/copied.png" "$E2E_WORK/panned.png" "the copied picture"

step "Exit asks first; Escape keeps the program"
before=$(visible_windows)
menu_command f x
poll new_window_besides "$before" || fail "Exit asked nothing about the changed picture"
question=$NEW_WINDOW
import -window root "$E2E_WORK/question.png"
xdotool windowfocus --sync "$question"
xdotool key Escape
poll window_hidden "$question" || fail "the question stayed open after Escape"
kill -0 "$PROGRAM_PID" || fail "the program ended although the question was cancelled"
title_is "（貼り付けた画像）*- Vorunda" || fail "the window is gone or lost its title"
wait_for_program
