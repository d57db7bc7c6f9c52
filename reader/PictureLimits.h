#pragma once

#include <cstdint>

namespace vorunda {

// Pictures whose declared size passes either limit are refused before any
// decoding: a header can claim any size, and a decoder that believed it would
// try to allocate the whole picture.
inline constexpr std::int64_t MAX_PICTURE_SIDE = 30000;
inline constexpr std::int64_t MAX_PICTURE_PIXELS = 50'000'000;

// What Qt's decoders may allocate for one picture, in megabytes: enough for a
// picture within the limits above at 32 bits a pixel (200 MB), which is what
// a decoder allocates when it cannot decode only the part that is shown.
inline constexpr int PICTURE_ALLOCATION_LIMIT_MB = 256;

// Formats decoded from memory, and interlaced PNGs, whose passes run over the
// whole file: a file larger than this is refused before it is read. Bitmaps
// and other PNGs are read only as far as their shown rows, whatever their size.
inline constexpr std::int64_t MAX_PICTURE_FILE_BYTES = 64LL * 1024 * 1024;

// A progressive JPEG keeps every coefficient of the whole picture while it
// decodes (two bytes per sample of every component), and every scan passes
// over all of them: both are bounded before decoding starts.
inline constexpr std::int64_t MAX_JPEG_COEFFICIENT_BYTES = 160LL * 1024 * 1024;
inline constexpr int MAX_JPEG_SCANS = 100;

} // namespace vorunda
