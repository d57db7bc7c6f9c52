# shellcheck shell=bash
# Shared steps of the end-to-end tests: a private Xvfb, the real program on it,
# and the moves a person makes, all through real X input (xdotool) and real
# screenshots (ImageMagick). Sourced by each test script; everything started
# here is ended by the EXIT trap, on success and on failure alike.
#
# Needs: E2E_WORK (a scratch folder, emptied first); VORUNDA (the program) for
# start_program without a launcher; PICTURE_TOOL (tests/e2e/PictureTool.cpp)
# for expected pictures.
#
# Nothing here sleeps for a fixed time and hopes: every step polls for the
# state it waits for (a window, a title, a picture, a changed label) up to
# E2E_TIMEOUT seconds, so a slow, loaded machine only makes the tests slower.
set -euo pipefail

: "${E2E_WORK:?scratch folder}"
rm -rf "$E2E_WORK" && mkdir -p "$E2E_WORK"
readonly E2E_TIMEOUT=${E2E_TIMEOUT:-60}

# The program and its file dialogs keep nothing of the user's: settings,
# caches and the runtime folder all live in the scratch folder.
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
export XDG_CONFIG_HOME="$E2E_WORK/config"
export XDG_CACHE_HOME="$E2E_WORK/cache"
export XDG_DATA_HOME="$E2E_WORK/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

# The main window's layout in client pixels (scale 1 under Xvfb). The window
# is its client area plus the menu bar above it; with no window manager there
# is no frame.
readonly CLIENT_HEIGHT=271
# The picture box's inner area, inside its 2-pixel border at (16, 8).
readonly PICTURE_LEFT=18 PICTURE_TOP=10 PICTURE_WIDTH=213 PICTURE_HEIGHT=221
# The instruction line labMes.
readonly MESSAGE_REGION="217x25+16+240"
# The stretch amount: the scroll bar's arrows and the label beside it.
readonly STRETCH_LESS_ARROW=247,128 STRETCH_MORE_ARROW=305,128
readonly STRETCH_LABEL_REGION="25x17+320+120"
# Centres of the pan buttons (33 x 25 each).
declare -rA PAN_BUTTON=([up]="296,28" [right]="328,52" [down]="296,76" [left]="264,52")

started_pids=()
# Commands the test adds to be run at exit, after the processes have ended.
exit_commands=()
cleanup() {
    local status=$?
    local index command
    # The program first, then the display it runs on.
    for ((index = ${#started_pids[@]} - 1; index >= 0; index--)); do
        kill "${started_pids[index]}" 2>/dev/null || true
        wait "${started_pids[index]}" 2>/dev/null || true
    done
    for command in "${exit_commands[@]}"; do
        eval "$command" || true
    done
    if [ "$status" -eq 0 ] && [ -z "${E2E_KEEP:-}" ]; then
        rm -rf "$E2E_WORK"
    else
        echo "Screenshots and logs kept in $E2E_WORK" >&2
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs a command in the background that the kernel ends when this shell dies,
# even by a signal that leaves no time for the EXIT trap.
start_owned() {
    setpriv --pdeathsig TERM "$@" &
    started_pids+=("$!")
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$E2E_WORK/failure-screen.png" 2>/dev/null || true
    fi
    exit 1
}

step() {
    echo "-- $*"
}

# Polls `$@` every 0.1 s until it succeeds, for at most E2E_TIMEOUT seconds.
poll() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# A private X server; the server itself picks a free display number and
# reports it once it accepts connections, so tests run side by side safely.
# It never resets: by default an X server starts itself over when its last
# client leaves, and a program started in that moment (right after the one
# before it ended) finds no server to connect to, as under a desktop, where
# the session's own clients stay, it never would.
start_display() {
    local number_file="$E2E_WORK/display-number"
    start_owned Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" \
        >"$E2E_WORK/xvfb.log" 2>&1
    poll test -s "$number_file" || fail "Xvfb did not come up"
    DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
    export DISPLAY
}

# Starts the program $VORUNDA and waits until its main window is mapped; sets
# PROGRAM_PID, WINDOW and the positions.
start_program() {
    start_program_from "${VORUNDA:?the program}"
}

# The same for a given command, e.g. an installed launcher.
start_program_from() {
    start_owned "$1" >"$E2E_WORK/vorunda.log" 2>&1
    PROGRAM_PID=${started_pids[-1]}
    poll main_window_shown || fail "the main window did not appear"
    locate_window
}

# Starts a command with its arguments, e.g. the program with a file to open,
# and waits until its main window is mapped under the title $1 exactly (a
# message box may share the title: it is a dialog, not the main window).
start_program_titled() {
    local title=$1
    shift
    start_owned "$@" >"$E2E_WORK/vorunda.log" 2>&1
    PROGRAM_PID=${started_pids[-1]}
    poll main_window_titled "$title" ||
        fail "no main window titled '$title' appeared: $(cat "$E2E_WORK/vorunda.log")"
    locate_window
}

# Sets WINDOW to the program's main window if it is shown under the title $1.
main_window_titled() {
    local candidate
    for candidate in $(visible_windows); do
        if [ "$(xdotool getwindowname "$candidate" 2>/dev/null || true)" = "$1" ] &&
            xprop -id "$candidate" _NET_WM_WINDOW_TYPE 2>/dev/null |
            grep -q _NET_WM_WINDOW_TYPE_NORMAL; then
            WINDOW=$candidate
            return 0
        fi
    done
    return 1
}

# Ends the program started last and forgets it, so that another can start.
end_program() {
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    unset 'started_pids[-1]'
}

main_window_shown() {
    WINDOW=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Vorunda$' 2>/dev/null |
        head -n 1) || true
    [ -n "$WINDOW" ]
}

# Finds the client area and the picture on screen from the window's geometry
# and the layout: the client area is the bottom CLIENT_HEIGHT pixels of the
# window, below the menu bar. Sets CLIENT_X, CLIENT_Y.
locate_window() {
    # shellcheck disable=SC2034 # all set by the eval; local keeps WINDOW intact
    local X Y WIDTH HEIGHT SCREEN WINDOW=$WINDOW
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    if [ "$WIDTH" -lt 350 ] || [ "$HEIGHT" -le "$CLIENT_HEIGHT" ]; then
        fail "the main window is ${WIDTH}x$HEIGHT, too small for its layout"
    fi
    CLIENT_X=$X
    CLIENT_Y=$((Y + HEIGHT - CLIENT_HEIGHT))
}

# Saves a region of the client area, "WxH+X+Y" in client pixels, as shown on
# screen.
grab_region() {
    local size=${1%%+*} offset=${1#*+}
    local x=${offset%%+*} y=${offset#*+}
    import -window root -crop "${size}+$((CLIENT_X + x))+$((CLIENT_Y + y))" +repage "$2"
}

# Saves the picture box's inner area as shown on screen to $1.
grab_picture() {
    grab_region "${PICTURE_WIDTH}x${PICTURE_HEIGHT}+${PICTURE_LEFT}+${PICTURE_TOP}" "$1"
}

grab_message() {
    grab_region "$MESSAGE_REGION" "$1"
}

# The number of pixels in which two pictures differ ("error" when they cannot
# be compared, e.g. of different sizes).
pixels_differing() {
    local count
    count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    case "$count" in
    '' | *[!0-9]*) echo "error: $count" ;;
    *) echo "$count" ;;
    esac
}

same_picture() {
    [ "$(pixels_differing "$1" "$2")" = "0" ]
}

# Reports the difference between two pictures, with a picture of it.
fail_differing() {
    local actual=$1 expected=$2 what=$3
    compare "$actual" "$expected" "$E2E_WORK/difference.png" 2>/dev/null || true
    fail "$what: $(pixels_differing "$actual" "$expected") pixels differ ($actual vs $expected)"
}

picture_shows() {
    grab_picture "$2"
    same_picture "$2" "$1"
}

# Waits until the picture on screen is exactly $1; $2 names the situation.
expect_picture() {
    local expected=$1 what=$2
    local actual="$E2E_WORK/shown-${expected##*/}"
    actual=${actual%.*}.png
    poll picture_shows "$expected" "$actual" || fail_differing "$actual" "$expected" "$what"
}

# Waits until a region, grabbed again and again, differs from the picture
# $2 (or, with "same", equals it).
region_differs() {
    grab_region "$1" "$3"
    ! same_picture "$3" "$2"
}
region_equals() {
    grab_region "$1" "$3"
    same_picture "$3" "$2"
}

# Makes sure the program has handled all input sent so far. It handles
# events one at a time in the order they came, so once it has answered a
# later input, every earlier one is done. The later input: one step of the
# stretch amount down and back up, each seen on its label. The amount ends as
# it was and the picture, the stage and the instruction line are untouched.
# Needs a stretch amount above 3.
wait_for_program() {
    local before="$E2E_WORK/stretch-before.png" now="$E2E_WORK/stretch-now.png"
    grab_region "$STRETCH_LABEL_REGION" "$before"
    click_client "$STRETCH_LESS_ARROW"
    poll region_differs "$STRETCH_LABEL_REGION" "$before" "$now" ||
        fail "the program does not answer (the stretch amount did not change)"
    click_client "$STRETCH_MORE_ARROW"
    poll region_equals "$STRETCH_LABEL_REGION" "$before" "$now" ||
        fail "the stretch amount did not come back"
}

# Clicks at client pixel "x,y" with mouse button $2 (1 unless given).
click_client() {
    move_pointer $((CLIENT_X + ${1%,*})) $((CLIENT_Y + ${1#*,}))
    xdotool click "${2:-1}"
}

# Moves the pointer to screen pixel (x, y) and waits until it is there.
# (`mousemove --sync` stalls for seconds when the pointer is there already.)
move_pointer() {
    xdotool mousemove "$1" "$2"
    poll pointer_at "$1" "$2" || fail "the pointer did not move to $1, $2"
}

pointer_at() {
    # shellcheck disable=SC2034 # all set by the eval; local keeps WINDOW intact
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ]
}

# Clicks the picture at pixel "x,y" of its inner area with mouse button $2.
click_picture() {
    click_client $((PICTURE_LEFT + ${1%,*})),$((PICTURE_TOP + ${1#*,})) "${2:-1}"
}

# Moves the pointer over the picture to pixel "x,y" of its inner area.
point_at_picture() {
    move_pointer $((CLIENT_X + PICTURE_LEFT + ${1%,*})) $((CLIENT_Y + PICTURE_TOP + ${1#*,}))
}

# Presses a pan button: up, down, left or right.
press_pan_button() {
    click_client "${PAN_BUTTON[$1]}"
}

# Moves the stretch amount by $1 steps (negative: smaller) with the scroll
# bar's arrows, waiting for its label to change after each click.
change_stretch() {
    local steps=$1 arrow=$STRETCH_MORE_ARROW
    local before="$E2E_WORK/stretch-before.png" now="$E2E_WORK/stretch-now.png"
    if [ "$steps" -lt 0 ]; then
        steps=$((-steps))
        arrow=$STRETCH_LESS_ARROW
    fi
    while [ "$steps" -gt 0 ]; do
        grab_region "$STRETCH_LABEL_REGION" "$before"
        click_client "$arrow"
        poll region_differs "$STRETCH_LABEL_REGION" "$before" "$now" ||
            fail "the stretch amount did not change"
        steps=$((steps - 1))
    done
}

# Keys go to the focused window; with no window manager nobody else gives the
# main window the focus.
focus_main_window() {
    xdotool windowfocus --sync "$WINDOW"
}

# A menu command by its access keys: `menu_command f o` (File, Open) opens the
# menu, waits for it, chooses the item and waits for the menu to close;
# `menu_command t` (Start) is a command on the menu bar itself.
menu_command() {
    focus_main_window
    if [ $# -eq 1 ]; then
        xdotool key "alt+$1"
        return
    fi
    local before menu
    before=$(visible_windows)
    xdotool key "alt+$1"
    poll new_window_besides "$before" || fail "the menu of alt+$1 did not open"
    menu=$NEW_WINDOW
    xdotool key "$2"
    poll window_hidden "$menu" || fail "the menu of alt+$1 stayed open"
}

visible_windows() {
    xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null || true
}

# Whether a window not in the list $1 is shown; sets NEW_WINDOW.
new_window_besides() {
    NEW_WINDOW=$(visible_windows | grep -vxF -f <(echo "$WINDOW" && echo "$1") |
        head -n 1) || true
    [ -n "$NEW_WINDOW" ]
}

window_hidden() {
    ! visible_windows | grep -qxF "$1"
}

# A named window of the program other than the main window: a file dialog,
# the help window. Sets DIALOG.
dialog_shown() {
    local candidate
    for candidate in $(visible_windows); do
        if [ "$candidate" != "$WINDOW" ] &&
            [ -n "$(xdotool getwindowname "$candidate" 2>/dev/null || true)" ]; then
            DIALOG=$candidate
            return 0
        fi
    done
    return 1
}

wait_for_dialog() {
    poll dialog_shown || fail "no dialog appeared"
}

dialog_gone() {
    window_hidden "$DIALOG"
}

# Types a path into the file dialog that has just opened, in place of what its
# file name field holds, presses Enter and waits for the dialog to close.
type_path_into_dialog() {
    xdotool windowfocus --sync "$DIALOG"
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
    xdotool key Return
    poll dialog_gone || fail "the file dialog stayed open after Enter"
}

title_is() {
    [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]
}

wait_for_title() {
    poll title_is "$1" ||
        fail "the title is '$(xdotool getwindowname "$WINDOW")', not '$1'"
}

# Open through the real file dialog.
open_picture() {
    menu_command f o
    wait_for_dialog
    type_path_into_dialog "$1"
    wait_for_title "$1- Vorunda"
}

# Save As through the real file dialog.
save_picture_as() {
    menu_command f a
    wait_for_dialog
    type_path_into_dialog "$1"
    wait_for_title "$1- Vorunda"
}

# Computes in-process what the program should show: picture $1 after the steps
# that follow, written to $2 (see PictureTool.cpp for the steps).
expected_picture() {
    "${PICTURE_TOOL:?the picture tool}" expect "$@" || fail "cannot compute the expected picture $2"
}

# The usual start: the distinct picture of $1 x $2 pixels made as `picture`,
# the display and the program started, and the picture opened through Open.
start_with_picture() {
    picture="$E2E_WORK/picture.bmp"
    "$PICTURE_TOOL" make "$picture" "$1" "$2"
    start_display
    start_program
    open_picture "$picture"
}
