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

# Out of memory is told as such, in Japanese alone, whichever decoder ran
# short: a valid progressive JPEG of 7071 x 7071 (the JPEG library holds all
# its coefficients) and a PNG of 7071 x 7071 stored in an icon (Qt's
# decoders, which hold it whole). With no limit both open.
little32() {
    local value=$1 byte
    for byte in 0 8 16 24; do
        printf "\\$(printf %03o $(((value >> byte) & 255)))"
    done
}
progressive=$folder/progressive-7071.jpg
icon=$folder/png-7071.ico
# One colour: the memory a decoder needs does not depend on the content, and
# such files are made in a moment. Each is made under another name first, so
# that a run cut short leaves no half-made file behind.
if [ ! -f "$progressive" ]; then
    convert -size 7071x7071 xc:teal -sampling-factor 2x2 -interlace JPEG "JPEG:$progressive.part"
    mv "$progressive.part" "$progressive"
fi
if [ ! -f "$icon" ]; then
    convert -size 7071x7071 xc:teal -depth 8 "PNG24:$folder/inner.png"
    # One directory entry (256 x 256 as far as it says, 32 bits) for the PNG.
    { printf '\0\0\1\0\1\0\0\0\0\0\1\0\40\0'
      little32 "$(stat -c %s "$folder/inner.png")"
      little32 22
      cat "$folder/inner.png"; } >"$icon.part"
    mv "$icon.part" "$icon"
fi
out_of_memory="メモリが足りないため、画像を読み込めません。"
unlimited=$("$picture_hash" "$progressive" "$icon" 2>/dev/null)
limited=$(prlimit --as=$((200 * 1024 * 1024)) "$picture_hash" --reasons "$progressive" "$icon" 2>/dev/null) || {
    echo "FAIL: the reader died at 200 MB (status $?)"
    failed=1
}
for file in "$progressive" "$icon"; do
    if ! grep -qE "^$file 7071x7071|^$file 213x221 " <<<"$unlimited"; then
        echo "FAIL: $file does not open with no limit: $unlimited"
        failed=1
    fi
    if ! grep -qxF "$file refused: $out_of_memory" <<<"$limited"; then
        echo "FAIL: at 200 MB, $file is not refused for memory alone:"
        echo "$limited"
        failed=1
    fi
done
[ "$failed" -ne 0 ] || echo "200 MB: both refused as out of memory"
exit "$failed"
