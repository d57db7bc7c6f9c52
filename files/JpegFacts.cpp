#include "files/JpegFacts.h"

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
    while (at + 4 <= count) {
        if (bytes[at] != 0xFF) {
            return facts;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == END_OF_IMAGE) {
            return facts;
        }
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > count) {
            return facts;
        }
        if (isStartOfFrame(marker) && !facts.found) {
            facts.progressive = isProgressive(marker);
            readFrame(bytes + at + 4, length - 2, facts);
        }
        at += 2 + length;
        if (marker != START_OF_SCAN) {
            continue;
        }
        ++facts.scans;
        // Entropy-coded data runs to the next marker that is neither a
        // stuffed zero nor a restart marker.
        while (at + 1 < count && !(bytes[at] == 0xFF && bytes[at + 1] != 0 &&
                                   !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7))) {
            ++at;
        }
    }
    return facts;
}

} // namespace vorunda
