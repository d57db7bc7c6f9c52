#!/usr/bin/env bash
# The road of a typical use, as a person takes it: Open a 24-bit bitmap through
# the file dialog, Start, click the two ends of a diameter and the half to
# shrink, Save As through the file dialog under a new name. The saved file must
# hold, pixel for pixel, what the engine makes in-process of the same picture,
# clicks and stretch amount; every stage on screen is checked on the way.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

picture="$E2E_WORK/picture.bmp"
saved="$E2E_WORK/saved/squeezed.bmp"
mkdir -p "$E2E_WORK/saved"
# Larger than the box, so that only its top-left part is shown and saved.
"$PICTURE_TOOL" make "$picture" 240 250

# Ends of a slanted diameter (70 pixels across, 20 down: r = 36 about
# (105, 100)), then a click below it: the lower half shrinks.
first_end="70,90" second_end="140,110" half="110,118"

start_display
start_program

step "Open $picture"
open_picture "$picture"
expected_picture "$picture" "$E2E_WORK/opened.png"
expect_picture "$E2E_WORK/opened.png" "the opened picture"

step "Start"
menu_command t
expected_picture "$picture" "$E2E_WORK/started.png" start
expect_picture "$E2E_WORK/started.png" "the guide circle after Start"

step "The two ends and the half to shrink"
clicks=(start)
for point in "$first_end" "$second_end" "$half"; do
    click_picture "$point"
    clicks+=("click=$point")
    expected_picture "$picture" "$E2E_WORK/click-${#clicks[@]}.png" "${clicks[@]}"
    expect_picture "$E2E_WORK/click-${#clicks[@]}.png" "the picture after the click at $point"
done

step "Save As $saved"
save_picture_as "$saved"
poll test -s "$saved" || fail "Save As wrote nothing"

# A Windows bitmap of the box's inner area, 24 bits a pixel, written in full.
[ "$(head -c 2 "$saved")" = "BM" ] || fail "the saved file is no Windows bitmap"
bits=$(od -An -tu2 -j28 -N2 "$saved" | tr -d ' ')
[ "$bits" = "24" ] || fail "the saved bitmap has $bits bits a pixel, not 24"
size=$(identify -format '%wx%h' "$saved")
[ "$size" = "213x221" ] || fail "the saved picture is $size, not 213x221"
same_picture "$saved" "$E2E_WORK/click-4.png" ||
    fail_differing "$saved" "$E2E_WORK/click-4.png" "the saved picture"
