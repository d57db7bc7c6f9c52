#include "reader/JpegFacts.h"

#include <algorithm>

namespace vorunda {

namespace {

constexpr std::uint8_t START_OF_IMAGE = 0xD8;
constexpr std::uint8_t END_OF_IMAGE = 0xD9;
constexpr std::uint8_t START_OF_SCAN = 0xDA;

bool isStartOfFrame(std::uint8_t marker) {
    // C0 to CF, except the Huffman table (C4), the JPEG extension (C8) and the
    // arithmetic conditioning (CC) markers.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(std::uint8_t marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Restart markers and the temporary marker stand alone: no length follows.
bool isStandalone(std::uint8_t marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == START_OF_IMAGE;
}

// Finds the next marker at or after `at` as libjpeg does: bytes other than
// 0xFF are skipped (a decoder warns and goes on), so are the fill bytes of a
// run of 0xFF, and 0xFF followed by zero is a stuffed byte of scan data, not
// a marker. On success `at` is just past the marker's code.
bool nextMarker(const std::uint8_t* bytes, std::size_t count, std::size_t& at,
                std::uint8_t& marker) {
    while (at < count) {
        if (bytes[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < count && bytes[at] == 0xFF) {
            ++at;
        }
        if (at >= count) {
            return false;
        }
        marker = bytes[at++];
        if (marker != 0) {
            return true;
        }
    }
    return false;
}

std::int64_t divideUp(std::int64_t value, std::int64_t by) {
    return (value + by - 1) / by;
}

void readFrame(const std::uint8_t* segment, std::size_t length, JpegFacts& facts) {
    // precision, height, width, component count, then three bytes a component
    if (length < 6) {
        return;
    }
    facts.height = (std::int64_t(segment[1]) << 8) | segment[2];
    facts.width = (std::int64_t(segment[3]) << 8) | segment[4];
    const int components = segment[5];
    if (length < 6 + std::size_t(components) * 3 || components == 0) {
        return;
    }
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (int i = 0; i < components; ++i) {
        const std::uint8_t sampling = segment[6 + i * 3 + 1];
        maxHorizontal = std::max(maxHorizontal, sampling >> 4);
        maxVertical = std::max(maxVertical, sampling & 0x0F);
    }
    facts.coefficientBytes = 0;
    for (int i = 0; i < components; ++i) {
        const std::uint8_t sampling = segment[6 + i * 3 + 1];
        const int horizontal = std::max(1, sampling >> 4);
        const int vertical = std::max(1, sampling & 0x0F);
        // Blocks of 8 x 8, rounded up to whole units of the biggest sampling.
        const std::int64_t blocksAcross = divideUp(facts.width, 8LL * maxHorizontal) * horizontal;
        const std::int64_t blocksDown = divideUp(facts.height, 8LL * maxVertical) * vertical;
        facts.coefficientBytes += blocksAcross * blocksDown * 64 * 2;
    }
    facts.found = true;
}

} // namespace

JpegFacts jpegFacts(const std::uint8_t* bytes, std::size_t count) {
    JpegFacts facts;
    if (count < 2 || bytes[0] != 0xFF || bytes[1] != START_OF_IMAGE) {
        return facts;
    }
    std::size_t at = 2;
    std::uint8_t marker = 0;
    // Every marker the decoder would act on, found as the decoder finds it:
    // scan data and stray bytes alike are passed over to the next marker.
    while (nextMarker(bytes, count, at, marker)) {
        if (marker == END_OF_IMAGE) {
            return facts;
        }
        if (isStandalone(marker)) {
            continue;
        }
        if (at + 2 > count) {
            return facts;
        }
        const std::size_t length = (std::size_t(bytes[at]) << 8) | bytes[at + 1];
        if (length < 2) {
            at += 2; // the decoder skips nothing more and looks for the next marker
            continue;
        }
        if (at + length > count) {
            return facts;
        }
        if (isStartOfFrame(marker) && !facts.found) {
            facts.progressive = isProgressive(marker);
            readFrame(bytes + at + 2, length - 2, facts);
        }
        if (marker == START_OF_SCAN) {
            ++facts.scans;
        }
        at += length;
    }
    return facts;
}

} // namespace vorunda
