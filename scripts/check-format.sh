#!/usr/bin/env bash
# Holds the repository's format: runs clang-format with the repository's
# .clang-format over every C++ source and header and fails, listing them, when
# any of them differs from what it would make. The files are those git tracks
# (a fresh clone has nothing else); outside a git checkout, every .cpp and .h
# below the source root but the build folders. `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "$format is not installed (bash scripts/install-deps.sh installs it)" >&2
    exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' file; do
        # A file deleted but not yet committed is still listed.
        [ -f "$file" ] && files+=("$file")
    done < <(git ls-files -z -- '*.cpp' '*.h')
else
    while IFS= read -r -d '' file; do
        files+=("${file#./}")
    done < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ sources found" >&2
    exit 2
fi

# One run over all of them: each difference is reported as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
status=0
report=$("$format" --style=file --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) || status=$?
mapfile -t drifting < <(printf '%s\n' "$report" |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#drifting[@]} -eq 0 ]; then
    # It failed for another reason (a broken .clang-format, an unreadable
    # file): the check failed, no file is known to drift.
    printf '%s failed:\n%s\n' "$format" "$report" >&2
    exit 2
fi

if [ ${#drifting[@]} -eq 0 ]; then
    echo "all ${#files[@]} C++ files follow .clang-format"
    exit 0
fi
echo "${#drifting[@]} of ${#files[@]} C++ files differ from .clang-format" \
    "(clang-format -i FILE to fix):"
printf '  %s\n' "${drifting[@]}"
exit 1
