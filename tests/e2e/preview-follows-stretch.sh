#!/usr/bin/env bash
# The preview is what the third click paints at every moment. With the pointer
# resting in the circle, a stretch amount changed from the keyboard shows the
# new squeeze before the click, and stays after a small move within the same
# half; one changed by the mouse wheel over the scroll bar shows when the
# pointer comes back; the click paints exactly what was shown. A pointer that
# arrives in the circle straight from outside the window shows the preview
# with no further move. The expected pictures come from the click protocol
# run in-process (PictureTool.cpp), never from the preview's own code.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

start_with_picture 240 250

# Presses key $1 and waits until the stretch amount's label has changed.
stretch_key() {
    local before="$E2E_WORK/stretch-before.png" now="$E2E_WORK/stretch-now.png"
    grab_region "$STRETCH_LABEL_REGION" "$before"
    xdotool key "$1"
    poll region_differs "$STRETCH_LABEL_REGION" "$before" "$now" ||
        fail "the stretch amount did not change on $1"
}

# The squeeze a click at $1 makes after the steps so far at stretch amount $2.
expected_squeeze() {
    local name="$E2E_WORK/squeezed-$1-at-$2.png"
    expected_picture "$picture" "$name" "${steps[@]}" "stretch=$2" "click=$1"
    echo "$name"
}

step "Select the circle of r = 50 about (90, 100), the pointer resting in it"
menu_command t
steps=(start "click=60,60" "click=120,140")
click_picture 60,60
click_picture 120,140
point_at_picture 100,90
expect_picture "$(expected_squeeze 100,90 7)" "the preview at stretch amount 7"

step "The stretch amount from the keyboard (Tab to the scroll bar, arrow keys)"
# The pan buttons are greyed during a selection: Tab goes from the picture,
# which took the focus with the clicks, straight to the scroll bar.
focus_main_window
xdotool key Tab
for _ in 1 2 3 4 5 6 7 8; do
    stretch_key Right
done
expect_picture "$(expected_squeeze 100,90 15)" "the preview after 7 -> 15 by keys"
point_at_picture 102,88
expect_picture "$(expected_squeeze 102,88 15)" "the preview after a small move in the same half"
point_at_picture 100,90
for _ in 1 2 3 4; do
    stretch_key Left
done
expect_picture "$(expected_squeeze 100,90 11)" "the preview after 15 -> 11 by keys"

step "The stretch amount by the mouse wheel over the scroll bar"
# Each notch down is one step down: two notches make 11 into 9.
move_pointer $((CLIENT_X + 276)) $((CLIENT_Y + 128))
xdotool click --repeat 2 --delay 50 5
stretch=9
shown=$(expected_squeeze 100,90 "$stretch")
point_at_picture 100,90
expect_picture "$shown" "the preview after two wheel notches, 11 -> 9"

step "The click paints what the preview showed (stretch amount $stretch)"
xdotool click 1
point_at_picture 200,20
expect_picture "$shown" "the squeeze after the click"
steps+=("stretch=$stretch" "click=100,90")

step "A pointer arriving straight from outside the window shows the preview"
menu_command t
steps+=(start "click=60,60" "click=120,140")
click_picture 60,60
click_picture 120,140
for half in 100,90 80,110 100,90 80,110 100,90; do
    move_pointer 900 700
    point_at_picture "$half"
    expect_picture "$(expected_squeeze "$half" "$stretch")" \
        "the preview of the half at $half, the pointer come from outside"
done
