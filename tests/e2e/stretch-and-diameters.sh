#!/usr/bin/env bash
# The stretch amount set with the scroll bar's arrows before the third click
# takes effect in the squeeze; a squeeze of the half above a horizontal
# diameter, then, on the changed picture, of one side of a vertical diameter
# (clicked with the right mouse button: any button makes a click).
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

picture="$E2E_WORK/picture.bmp"
"$PICTURE_TOOL" make "$picture" 213 221

start_display
start_program
open_picture "$picture"

steps=()
# Runs a squeeze: Start, the two ends, a stretch change of $3 steps, the half
# to shrink (clicked with button $5); checks the screen after each stage.
squeeze() {
    local first=$1 second=$2 stretch_steps=$3 half=$4 button=$5 name=$6
    menu_command t
    steps+=(start)
    click_picture "$first"
    click_picture "$second"
    steps+=("click=$first" "click=$second")
    expected_picture "$picture" "$E2E_WORK/$name-selected.png" "${steps[@]}"
    expect_picture "$E2E_WORK/$name-selected.png" "$name: the selected circle"

    change_stretch "$stretch_steps"
    stretch=$((stretch + stretch_steps))
    click_picture "$half" "$button"
    steps+=("stretch=$stretch" "click=$half")
    expected_picture "$picture" "$E2E_WORK/$name-squeezed.png" "${steps[@]}"
    expect_picture "$E2E_WORK/$name-squeezed.png" "$name: the squeeze at stretch amount $stretch"
}
stretch=7

step "Horizontal diameter, upper half, stretch amount 10"
# r = 50 about (100, 100); a click above the diameter turns the disc half a
# turn, so the upper half is squeezed.
squeeze 50,100 150,100 3 100,80 1 horizontal

step "Vertical diameter, left side, stretch amount 4"
# r = 60 about (110, 100); the second click is the lower end and, having the
# same x, the left end: a click left of the centre turns the disc by about 90
# degrees.
squeeze 110,40 110,160 -6 90,100 3 vertical
