#!/usr/bin/env bash
# Seeded random user input on the real program on a private Xvfb:
#   random-events.sh SEED COUNT [FOLDER...]
# The files the dialogs are given to open are copies, in a scratch folder, of
# a good picture, of the repository's hostile files (tests/files/hostile) and
# of the files in each FOLDER, plus a named pipe, a folder, a missing file and
# /proc/. Save As and Save write only into the scratch folder, which is also
# the program's working folder. Fails on a crash, a hang, a failure status at
# exit or any sanitizer report in the program's output.
#
# Needs: VORUNDA, RANDOM_EVENTS (the driver), PICTURE_TOOL, E2E_WORK,
# SOURCE_DIR; the sanitizer options in the environment (scripts/sanitizer-env.sh).
# shellcheck source-path=SCRIPTDIR source=../e2e/e2e-lib.sh
source "$(dirname "$0")/../e2e/e2e-lib.sh"
: "${RANDOM_EVENTS:?the driver}" "${SOURCE_DIR:?source tree}"
seed=${1:?seed} count=${2:?number of events}
shift 2

# shellcheck source=../../scripts/sanitizer-env.sh
source "$SOURCE_DIR/scripts/sanitizer-env.sh"

files="$E2E_WORK/files" saved="$E2E_WORK/saved" pipes="$E2E_WORK/pipes"
mkdir -p "$files" "$saved" "$pipes" "$E2E_WORK/cwd"
"$PICTURE_TOOL" make "$files/good.bmp" 240 250
"$PICTURE_TOOL" make "$files/small.bmp" 20 30
for folder in "$SOURCE_DIR/tests/files/hostile" "$@"; do
    if [ -d "$folder" ]; then
        find "$folder" -maxdepth 1 -type f ! -name '*.md' ! -name '*.txt' \
            -exec cp -t "$files" {} +
    fi
done
mkfifo "$pipes/picture.bmp"

{
    find "$files" -type f | sort
    echo "$pipes/picture.bmp"
    echo "$files"
    echo "$files/missing.bmp"
    echo "/proc/"
} >"$E2E_WORK/open-paths"
{
    echo "$saved/first.bmp"
    echo "$saved/second.bmp"
    echo "$saved"
    echo "$saved/missing-folder/third.bmp"
    echo "$pipes/picture.bmp"
    echo "/proc/"
} >"$E2E_WORK/save-paths"
step "$(grep -c . "$E2E_WORK/open-paths") paths to open, $(grep -c . "$E2E_WORK/save-paths") to save"

start_display
log="$E2E_WORK/program.log"
status=0
# Every event sent goes to events.log (kept with E2E_KEEP=1 or on failure).
export RANDOM_EVENTS_LOG="$E2E_WORK/events.log" RANDOM_EVENTS_STACKS="$E2E_WORK/hang-stacks.txt"
(cd "$E2E_WORK/cwd" && setpriv --pdeathsig KILL "$RANDOM_EVENTS" "$seed" "$count" \
    "$E2E_WORK/open-paths" "$E2E_WORK/save-paths" "$VORUNDA") 2>"$log" || status=$?

reports=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$log" || true)
echo "sanitizer reports $reports"
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
    echo "-- the program's output (end):" >&2
    tail -n 80 "$log" >&2
    fail "random events with seed $seed: see above and $log"
fi
