#!/usr/bin/env bash
# `vorunda FILE` as a shell or a file manager runs it. A picture named by a
# relative path with blanks and Japanese in it, after one of Qt's own options,
# opens at start-up: the title shows its full path, the box its top-left part,
# and Start works on it. A file that is no picture is told in a message box
# (its text is checked offscreen: Qt's message box offers no copy here); the
# program goes on running with nothing open, and Open works as ever. A name
# that looks like an option is refused on the error output with exit status 2
# and a hint about "--", Qt's own options in front of it or not, and after
# "--" the same name opens.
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

step "vorunda -odd-name.bmp: refused with a hint, exit status 2, no window"
end_program
odd="$E2E_WORK/-odd-name.bmp"
cp "$picture" "$odd"
cd "$E2E_WORK"
for qt_options in "" "-platform offscreen" "-platform xcb -reverse"; do
    status=0
    # shellcheck disable=SC2086 # the options are words
    timeout 30 "$VORUNDA" $qt_options -odd-name.bmp >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt" ||
        status=$?
    [ "$status" -eq 2 ] || fail "'vorunda $qt_options -odd-name.bmp' ended with status $status"
    if ! grep -qF "'-odd-name.bmp'" "$E2E_WORK/err.txt" ||
        ! grep -qF -- "vorunda -- -odd-name.bmp" "$E2E_WORK/err.txt"; then
        fail "no hint on the error output: $(cat "$E2E_WORK/err.txt")"
    fi
    [ ! -s "$E2E_WORK/out.txt" ] || fail "output besides the error: $(cat "$E2E_WORK/out.txt")"
done
[ -z "$(xdotool search --onlyvisible --name Vorunda 2>/dev/null || true)" ] ||
    fail "a window showed for an unknown option"

step "vorunda -- -odd-name.bmp opens it"
start_program_titled "$odd- Vorunda" "$VORUNDA" -- -odd-name.bmp
cd - >/dev/null
expect_picture "$E2E_WORK/top-left.png" "the picture whose name starts with -"
