#!/usr/bin/env bash
# Installing as a desktop program: `cmake --install` into a scratch prefix puts
# the program with its help file in lib/vorunda, the launcher in bin, and the
# desktop entry, the AppStream metainfo and the theme icons under share, each
# valid by its own standard's validator. Then the INSTALLED program, started
# through the launcher that the desktop entry names, shows its window and,
# from Help > Contents, the help it finds beside itself; and started by the
# desktop entry's command with a file, as "Open with" does, it shows that
# picture.
#
# Needs: BUILD_DIR (a built tree), SOURCE_DIR, PICTURE_TOOL, E2E_WORK.
# shellcheck source-path=SCRIPTDIR source=../e2e/e2e-lib.sh
source "$(dirname "$0")/../e2e/e2e-lib.sh"
: "${BUILD_DIR:?built tree to install}" "${SOURCE_DIR:?source tree}"

prefix="$E2E_WORK/prefix"
# The prefix goes whatever the outcome; the rest of the scratch folder stays
# after a failure for its screenshots and logs.
exit_commands+=("rm -rf '$prefix'")

step "cmake --install into $prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_WORK/install.log" ||
    fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"

app_id=org.vorunda.Vorunda
app_dir="$prefix/lib/vorunda"
[ -f "$app_dir/vorunda" ] || fail "no program in $app_dir"
[ -x "$app_dir/vorunda" ] || fail "the program in $app_dir is not executable"
cmp -s "$app_dir/vorunda.hlp" "$SOURCE_DIR/help/vorunda.hlp" ||
    fail "the help file is missing beside the program, or not the one from help/"
[ -x "$prefix/bin/vorunda" ] || fail "no launcher in $prefix/bin"

step "Desktop entry and metainfo"
desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo is not valid"
grep -qx "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    <(sed 's/^ *//' "$metainfo") || fail "the metainfo does not launch $app_id.desktop"
# "Open with": the command takes one file, and the entry names picture types.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "vorunda %f" ] || fail "the desktop entry runs '$exec_line', not 'vorunda %f'"
grep -q '^MimeType=.*image/bmp;' "$desktop" || fail "the desktop entry offers no bitmaps"

step "Theme icons"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon_name" = "$app_id" ] || fail "the desktop entry names the icon '$icon_name'"
for size in 32 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/$icon_name.png"
    [ -f "$icon" ] || fail "no ${size}x$size icon"
    actual=$(identify -format '%m %wx%h' "$icon")
    [ "$actual" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is $actual"
done

step "The installed program, started through the launcher the desktop entry names"
command_name=$(sed -n 's/^Exec=//p' "$desktop" | cut -d ' ' -f 1)
launcher=$(PATH="$prefix/bin:$PATH" command -v "$command_name") ||
    fail "the desktop entry's command '$command_name' is not in $prefix/bin"
[ "$launcher" = "$prefix/bin/$command_name" ] ||
    fail "the desktop entry's command is $launcher, not the installed launcher"
start_display
start_program_from "$launcher"
running=$(readlink -f "/proc/$PROGRAM_PID/exe")
[ "$running" = "$(readlink -f "$app_dir/vorunda")" ] ||
    fail "the launcher runs $running, not the installed program"

step "Help contents (Alt+H, C)"
before=$(visible_windows)
menu_command h c
poll new_window_besides "$before" || fail "no help window appeared"
help_window=$NEW_WINDOW
[ "$(xdotool getwindowname "$help_window")" = "Vorunda ヘルプ" ] ||
    fail "the help window is titled '$(xdotool getwindowname "$help_window")'"
import -window "$help_window" "$E2E_WORK/help-window.png"

# What the window shows, as a person would take it: select all, copy. It must
# be the installed help file's own text, not a report that it is missing.
xdotool windowfocus --sync "$help_window"
xdotool key ctrl+a ctrl+c
heading=$(sed -n 's:.*<h1>\(.*\)</h1>.*:\1:p' "$SOURCE_DIR/help/vorunda.hlp" | head -n 1)
[ -n "$heading" ] || fail "the help file has no heading"
help_text_shown() {
    "$PICTURE_TOOL" clipboard >"$E2E_WORK/help-text.txt" 2>"$E2E_WORK/clipboard.log" &&
        grep -qF "$heading" "$E2E_WORK/help-text.txt"
}
poll help_text_shown ||
    fail "the help window does not show the installed help ('$heading'): $(head -c 300 "$E2E_WORK/help-text.txt")"

step "The installed program, started by the desktop entry's command with a file"
end_program
picture="$E2E_WORK/開く 絵/face.png"
mkdir -p "${picture%/*}"
"$PICTURE_TOOL" make "$E2E_WORK/face.bmp" 240 250
convert "$E2E_WORK/face.bmp" "$picture"
convert "$E2E_WORK/face.bmp" -crop 213x221+0+0 +repage "$E2E_WORK/face-top-left.png"
# The entry's command word by word, the file in place of %f, as a desktop
# runs it: no shell in between.
read -ra command_words <<<"$exec_line"
for index in "${!command_words[@]}"; do
    if [ "${command_words[index]}" = "%f" ]; then
        command_words[index]=$picture
    fi
done
PATH="$prefix/bin:$PATH" start_program_titled "$picture- Vorunda" "${command_words[@]}"
[ "$(readlink -f "/proc/$PROGRAM_PID/exe")" = "$(readlink -f "$app_dir/vorunda")" ] ||
    fail "the desktop entry's command runs $(readlink -f "/proc/$PROGRAM_PID/exe")"
expect_picture "$E2E_WORK/face-top-left.png" "the picture opened through the desktop entry"
