#pragma once

#include <cstddef>
#include <cstdint>

namespace vorunda {

// What the markers of a JPEG stream tell before any decoding: enough to know
// the memory and the passes a decoder will need.
struct JpegFacts {
    bool found = false;       // a start-of-frame marker was read
    bool progressive = false; // coded in successive scans over the whole picture
    std::int64_t width = 0;
    std::int64_t height = 0;
    int scans = 0;
    // The coefficients of the whole picture, two bytes each, for every
    // component at its own sampling: what a decoder must hold when the
    // picture comes in more than one scan.
    std::int64_t coefficientBytes = 0;
};

// Walks the marker segments and the scans of `bytes` as libjpeg reads them:
// bytes where a marker is due that are no marker are passed over, as the
// decoder passes over them with a warning. Stops at the end of the stream,
// at the end of the bytes or at a segment that runs past them.
JpegFacts jpegFacts(const std::uint8_t* bytes, std::size_t count);

} // namespace vorunda
