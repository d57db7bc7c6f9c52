#include "reader/PngChunks.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vorunda {

namespace {

constexpr std::array<char, 8> SIGNATURE{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
// Length and type before the data, checksum after it.
constexpr qsizetype CHUNK_FRAME = 4 + 4 + 4;

// Ancillary chunks that a decoder applies to the pixels, or may: each has a
// small fixed size that the decoder checks before it reads it.
constexpr std::array<const char*, 5> KEPT_ANCILLARY{"tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};

std::uint32_t bigEndian32(const char* at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(at);
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

} // namespace

bool isPngPictureChunk(const char* type) {
    // Bit 5 of the first letter clear (upper case): critical.
    if ((std::uint8_t(type[0]) & 0x20) == 0) {
        return true;
    }
    for (const char* ancillary : KEPT_ANCILLARY) {
        if (std::memcmp(type, ancillary, 4) == 0) {
            return true;
        }
    }
    return false;
}

bool isPngSignature(const std::uint8_t* bytes, std::size_t count) {
    return count >= SIGNATURE.size() && std::memcmp(bytes, SIGNATURE.data(), SIGNATURE.size()) == 0;
}

bool isPngSignature(const QByteArray& bytes) {
    return isPngSignature(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          std::size_t(bytes.size()));
}

PngPictureChunks pngPictureChunks(const QByteArray& bytes) {
    PngPictureChunks out;
    if (!isPngSignature(bytes)) {
        out.bytes = bytes;
        return out;
    }
    out.bytes.reserve(bytes.size());
    out.bytes.append(bytes.constData(), qsizetype(SIGNATURE.size()));
    qsizetype at = qsizetype(SIGNATURE.size());
    // A stream that simply stops between chunks is left to the decoder,
    // which tells what it misses; one that stops inside a chunk is cut short.
    bool ended = false;
    while (!ended && at < bytes.size()) {
        if (bytes.size() - at < 8) {
            out.cutShort = true;
            out.bytes.clear();
            return out;
        }
        const char* chunk = bytes.constData() + at;
        const std::uint32_t length = bigEndian32(chunk);
        if (qint64(length) > qint64(bytes.size() - at) - CHUNK_FRAME) {
            out.cutShort = true;
            out.bytes.clear();
            return out;
        }
        const qsizetype whole = CHUNK_FRAME + qsizetype(length);
        if (isPngPictureChunk(chunk + 4)) {
            out.bytes.append(chunk, whole);
        }
        at += whole;
        ended = std::memcmp(chunk + 4, "IEND", 4) == 0;
    }
    return out;
}

} // namespace vorunda
