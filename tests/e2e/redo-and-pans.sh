#!/usr/bin/env bash
# Redo after a squeeze and a pan gives back the opened picture exactly; the
# four pan buttons shift the picture cyclically by 30 pixels and each round
# trip (up then down, left then right, ...) gives it back exactly. The
# expected shifts come from ImageMagick's -roll, not from the program's code.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

start_with_picture 240 250
opened="$E2E_WORK/opened.png"
expected_picture "$picture" "$opened"
expect_picture "$opened" "the opened picture"

step "Squeeze, then pan up"
menu_command t
# r = 50 about (90, 100), then a click above the diameter.
steps=(start)
for point in "60,60" "120,140" "100,90"; do
    click_picture "$point"
    steps+=("click=$point")
done
expected_picture "$picture" "$E2E_WORK/squeezed.png" "${steps[@]}"
expect_picture "$E2E_WORK/squeezed.png" "the squeeze"
press_pan_button up
convert "$E2E_WORK/squeezed.png" -roll +0-30 "$E2E_WORK/squeezed-up.png"
expect_picture "$E2E_WORK/squeezed-up.png" "the squeezed picture panned up"

step "Redo undoes the pan and the squeeze"
menu_command r
expect_picture "$opened" "the picture after Redo"

# Each pan, then the pan back; the offsets move the content as -roll does.
declare -A roll=([up]=+0-30 [down]=+0+30 [left]=-30+0 [right]=+30+0)
for trip in "up down" "left right" "down up" "right left"; do
    read -r there back <<<"$trip"
    step "Pan $there and back $back"
    press_pan_button "$there"
    convert "$opened" -roll "${roll[$there]}" "$E2E_WORK/panned-$there.png"
    expect_picture "$E2E_WORK/panned-$there.png" "the picture panned $there"
    press_pan_button "$back"
    expect_picture "$opened" "the picture panned $there and back $back"
done
