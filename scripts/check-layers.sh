#!/usr/bin/env bash
# Holds the one-way rule between the libraries: each folder's sources may
# include headers of its own folder and of the folders below it that the
# README's picture shows, and nothing else (no test support either). Every
# library exports the whole source root, so an include back up would compile;
# this check is what stops it. Inside ui/, it also holds that no helper
# includes the window's header. Prints each include that breaks a rule.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each library folder and the folders it may include from.
declare -A allowed=(
    [engine]=""
    [selection]="history engine"
    [pan]="engine"
    [history]="pan engine"
    [resources]=""
    [reader]=""
    [files]="reader"
    [keep]="reader"
    [help]="engine resources"
    [ui]="engine selection pan history resources files keep help"
)

# The library folder a file belongs to, in $owned: the longest folder that
# holds it, else its first folder.
owner() {
    local file=$1 folder
    owned=""
    for folder in "${!allowed[@]}"; do
        if [[ $file == "$folder"/* && ${#folder} -gt ${#owned} ]]; then
            owned=$folder
        fi
    done
    [ -n "$owned" ] || owned=${file%%/*}
}

broken=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r source; do
        # Sources of a library folder inside this one belong to that library.
        owner "$source"
        [ "$owned" = "$folder" ] || continue
        while IFS= read -r header; do
            owner "$header"
            target=$owned
            if [ "$target" = "$folder" ] || [[ " ${allowed[$folder]} " == *" $target "* ]]; then
                continue
            fi
            echo "$source includes $header: $folder may not depend on $target"
            broken=1
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$source")
    done < <(find "$folder" \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
done
# Inside the window's folder, the helpers take what they use: only the window
# itself (its Form1* files) and main.cpp include the window's header.
while IFS= read -r source; do
    case ${source#ui/} in
    main.cpp | Form1*.cpp | Form1.h) continue ;;
    esac
    if grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*"ui/Form1\.h"' "$source"; then
        echo "$source includes ui/Form1.h: a helper takes what it uses, not the window"
        broken=1
    fi
done < <(find ui -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
if [ "$broken" -eq 0 ]; then
    echo "every include follows the one-way rule"
fi
exit "$broken"
