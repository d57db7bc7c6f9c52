#!/usr/bin/env bash
# A click that its stage cannot use changes nothing on screen, neither the
# picture nor the instruction line: outside or on the guide circle while
# waiting for the first end, a second end 11 pixels from the first, outside or
# on the selected circle while waiting for the half. The protocol then goes on
# as if the rejected clicks had never been made.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e-lib.sh"

picture="$E2E_WORK/picture.bmp"
"$PICTURE_TOOL" make "$picture" 213 221

start_display
start_program
open_picture "$picture"
menu_command t

# Stage by stage: the clicks that must be rejected, then the one that moves on.
# The guide circle has R = 106 about (106, 106); the ends (60, 100) and
# (140, 100) give the circle r = 40 about (100, 100).
stages=(
    "guide circle|200,200 212,106|60,100"
    "second end|60,111|140,100"
    "selected circle|100,150 100,140|100,120"
)
steps=(start)
expected_picture "$picture" "$E2E_WORK/stage-1.png" "${steps[@]}"
expect_picture "$E2E_WORK/stage-1.png" "the guide circle"
message_before=""
for index in "${!stages[@]}"; do
    IFS='|' read -r name rejected accepted <<<"${stages[index]}"
    wait_for_program
    grab_picture "$E2E_WORK/before-$index.png"
    grab_message "$E2E_WORK/message-$index.png"
    if [ -n "$message_before" ]; then
        ! same_picture "$message_before" "$E2E_WORK/message-$index.png" ||
            fail "the instruction line did not change with the stage"
    fi
    message_before="$E2E_WORK/message-$index.png"
    for point in $rejected; do
        step "Rejected click at $point ($name)"
        steps+=("reject=$point")
        click_picture "$point"
        wait_for_program
        grab_picture "$E2E_WORK/after-$point.png"
        grab_message "$E2E_WORK/message-after-$point.png"
        same_picture "$E2E_WORK/after-$point.png" "$E2E_WORK/before-$index.png" ||
            fail_differing "$E2E_WORK/after-$point.png" "$E2E_WORK/before-$index.png" \
                "the picture after the rejected click at $point"
        same_picture "$E2E_WORK/message-after-$point.png" "$message_before" ||
            fail_differing "$E2E_WORK/message-after-$point.png" "$message_before" \
                "the instruction line after the rejected click at $point"
    done
    step "Accepted click at $accepted"
    steps+=("click=$accepted")
    click_picture "$accepted"
    expected_picture "$picture" "$E2E_WORK/stage-$((index + 2)).png" "${steps[@]}"
    expect_picture "$E2E_WORK/stage-$((index + 2)).png" "the picture after the click at $accepted"
done
