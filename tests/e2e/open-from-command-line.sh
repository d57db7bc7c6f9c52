#!/usr/bin/env bash
# `vorunda FILE` as a shell or a file manager runs it. A picture named by a
# relative path with blanks and Japanese in it, after one of Qt's own options,
# opens at start-up: the title shows its full path, the box its top-left part,
# and Start works on it. A file that is no picture is told in a message box
# (its text is checked offscreen: Qt's message box offers no copy here); the
# program goes on running with nothing open, and Open works as ever.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

folder="$E2E_WORK/写真 フォルダ"
mkdir -p "$folder"
picture="$folder/顔 の 絵.bmp"
# Larger than the box, so that only its top-left part is shown.
"$PICTURE_TOOL" make "$picture" 240 250
convert "$picture" -crop 213x221+0+0 +repage "$E2E_WORK/top-left.png"

start_display

step "vorunda -platform xcb '顔 の 絵.bmp' from its folder"
cd "$folder"
start_program_titled "$picture- Vorunda" "$VORUNDA" -platform xcb "顔 の 絵.bmp"
cd - >/dev/null
expect_picture "$E2E_WORK/top-left.png" "the picture named on the command line"

step "Start on it"
menu_command t
expected_picture "$picture" "$E2E_WORK/started.png" start
expect_picture "$E2E_WORK/started.png" "the guide circle after Start"
import -window root "$E2E_WORK/opened-from-command-line.png"
end_program

step "vorunda not-a-picture.bmp"
bad="$E2E_WORK/not-a-picture.bmp"
echo "これは絵ではありません" >"$bad"
start_program_titled "Vorunda" "$VORUNDA" "$bad"
wait_for_dialog
[ "$(xdotool getwindowname "$DIALOG")" = "Vorunda" ] ||
    fail "the window over the program is '$(xdotool getwindowname "$DIALOG")', not its message"
import -window root "$E2E_WORK/message.png"
xdotool windowfocus --sync "$DIALOG"
xdotool key Return
poll dialog_gone || fail "the message box stayed open after Enter"

step "Still running, with nothing open"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended after the message"
title_is "Vorunda" || fail "the title is '$(xdotool getwindowname "$WINDOW")'"
convert -size 213x221 "xc:rgb(240,240,240)" "$E2E_WORK/blank.png"
expect_picture "$E2E_WORK/blank.png" "the empty picture box"
# Open through the menu works as ever (xdotool types no Japanese reliably).
cp "$picture" "$E2E_WORK/picture.bmp"
open_picture "$E2E_WORK/picture.bmp"
expect_picture "$E2E_WORK/top-left.png" "the picture opened after the message"
