#!/usr/bin/env bash
# Reads large pictures again and again in a process whose address space is
# limited, at several limits from too little for anything to enough for
# everything: every read ends in a picture or a refusal, and the process
# never dies of a failed allocation. AddressSanitizer reserves more address
# space than any such limit, so this runs in the normal build only.
#   memory-limit.sh PICTURE_HASH SCRATCH_FOLDER
set -euo pipefail
picture_hash=${1:?usage: memory-limit.sh PICTURE_HASH SCRATCH_FOLDER}
folder=${2:?usage: memory-limit.sh PICTURE_HASH SCRATCH_FOLDER}
mkdir -p "$folder"

# A progressive JPEG of noise (18 MB, every scan over 9 million pixels), a
# PNG that Qt decodes whole (144 MB of pixels), a bitmap larger than the box.
jpeg=$folder/noise.jpg
png=$folder/gradient.png
bitmap=$folder/gradient.bmp
[ -f "$jpeg" ] || convert -size 3000x3000 xc: +noise Random -quality 95 -interlace JPEG "$jpeg"
[ -f "$png" ] || convert -size 6000x6000 gradient:red-blue -depth 8 "$png"
[ -f "$bitmap" ] || convert -size 3000x3000 gradient:green-yellow -depth 8 -type TrueColor "BMP3:$bitmap"
files=("$jpeg" "$png" "$bitmap" "$jpeg" "$png" "$bitmap")

failed=0
for megabytes in 80 110 140 170 200 250; do
    output=$(prlimit --as=$((megabytes * 1024 * 1024)) "$picture_hash" "${files[@]}" 2>/dev/null) || {
        echo "FAIL: the reader died at $megabytes MB (status $?)"
        failed=1
        continue
    }
    read_count=$(grep -c -E ' ([0-9]+x[0-9]+ [0-9a-f]{40}|refused)$' <<<"$output" || true)
    if [ "$read_count" -ne ${#files[@]} ]; then
        echo "FAIL: at $megabytes MB, $read_count of ${#files[@]} reads ended in a picture or a refusal:"
        echo "$output"
        failed=1
        continue
    fi
    echo "$megabytes MB: $(grep -c ' refused$' <<<"$output" || true) refused, $(grep -c -v ' refused$' <<<"$output" || true) read"
done
exit "$failed"
