#!/usr/bin/env bash
# While the selection waits for its third click, the pointer in each half of
# the circle shows on screen exactly what a click there paints; outside the
# circle the dots show again; the click paints what was shown. Then Ctrl+Z
# takes the squeeze back, and Ctrl+Y and Ctrl+Shift+Z take it again. The
# expected pictures come from the click protocol run in-process
# (PictureTool.cpp), never from the preview's own code.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

start_with_picture 240 250
opened="$E2E_WORK/opened.png"
expected_picture "$picture" "$opened"
expect_picture "$opened" "the opened picture"

step "Select the circle of r = 50 about (90, 100)"
menu_command t
selection=(start "click=60,60" "click=120,140")
click_picture 60,60
click_picture 120,140
dotted="$E2E_WORK/dotted.png"
expected_picture "$picture" "$dotted" "${selection[@]}"
expect_picture "$dotted" "the selected circle with its dots"

# Above the diameter, then below it.
for half in 100,90 80,110; do
    step "The pointer at $half shows the squeeze a click there makes"
    point_at_picture "$half"
    expected_picture "$picture" "$E2E_WORK/squeezed-$half.png" "${selection[@]}" "click=$half"
    expect_picture "$E2E_WORK/squeezed-$half.png" "the preview of the half at $half"
done

step "Outside the circle the picture shows its dots again"
point_at_picture 200,20
expect_picture "$dotted" "the picture with its dots, the pointer outside the circle"

step "The click paints what the preview showed"
point_at_picture 100,90
squeezed="$E2E_WORK/squeezed-100,90.png"
expect_picture "$squeezed" "the preview before the click"
click_picture 100,90
point_at_picture 200,20
expect_picture "$squeezed" "the squeeze after the click"

step "Ctrl+Z takes the squeeze back, Ctrl+Y and Ctrl+Shift+Z take it again"
focus_main_window
xdotool key ctrl+z
expect_picture "$opened" "the picture after undo"
xdotool key ctrl+y
expect_picture "$squeezed" "the squeeze taken again by Ctrl+Y"
xdotool key ctrl+z
expect_picture "$opened" "the picture after a second undo"
xdotool key ctrl+shift+z
expect_picture "$squeezed" "the squeeze taken again by Ctrl+Shift+Z"
