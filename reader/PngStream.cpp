#include "reader/PngStream.h"

#include "reader/PngChunks.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace vorunda {

namespace {

constexpr std::size_t SIGNATURE_SIZE = 8;
// Length and type before the data, checksum after it.
constexpr std::uint64_t CHUNK_FRAME = 4 + 4 + 4;
// The file is read in blocks of this much: a few image data chunks as
// encoders write them, at one read of the file each.
constexpr std::size_t BLOCK = 64 * 1024;

std::uint32_t bigEndian32(const std::uint8_t* at) {
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) |
           (std::uint32_t(at[2]) << 8) | std::uint32_t(at[3]);
}

} // namespace

std::span<const std::uint8_t> PngStream::bytesAt(std::uint64_t offset, std::size_t count) {
    if (offset < blockStart_ || offset + count > blockStart_ + block_.size()) {
        block_ = file_.view(offset, std::max(count, BLOCK));
        blockStart_ = offset;
    }
    const std::size_t from = std::size_t(offset - blockStart_);
    return block_.subspan(from, std::min(count, block_.size() - from));
}

bool PngStream::nextKeptChunk() {
    if (!started_) {
        started_ = true;
        chunkLeft_ = SIGNATURE_SIZE;
        return true;
    }
    if (lastChunk_) {
        ended_ = true;
        return false;
    }
    const std::uint64_t size = file_.size();
    while (at_ < size) {
        // A file that stops between chunks is left to the decoder, which
        // tells what it misses; one that stops inside a chunk is cut short.
        const std::span<const std::uint8_t> header = bytesAt(at_, 8);
        if (header.size() < 8) {
            cutShort_ = size - at_ < 8;
            break;
        }
        const std::uint64_t whole = CHUNK_FRAME + bigEndian32(header.data());
        if (whole > size - at_) {
            cutShort_ = true;
            break;
        }
        if (isPngPictureChunk(reinterpret_cast<const char*>(header.data() + 4))) {
            lastChunk_ = std::memcmp(header.data() + 4, "IEND", 4) == 0;
            sawPalette_ = sawPalette_ || std::memcmp(header.data() + 4, "PLTE", 4) == 0;
            chunkStart_ = at_;
            chunkLeft_ = whole;
            return true;
        }
        at_ += whole;
    }
    ended_ = true;
    return false;
}

bool PngStream::intact(std::uint64_t start, std::uint64_t whole) {
    const std::uint64_t end = start + whole - 4;
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t at = start + 4; at < end;) {
        const std::span<const std::uint8_t> got =
            bytesAt(at, std::size_t(std::min<std::uint64_t>(end - at, BLOCK)));
        if (got.empty()) {
            return false;
        }
        crc = crc32(crc, got.data(), uInt(got.size()));
        at += got.size();
    }
    const std::span<const std::uint8_t> stored = bytesAt(end, 4);
    return stored.size() == 4 && bigEndian32(stored.data()) == crc;
}

PngStream::Rest PngStream::walkRest() {
    const std::uint64_t size = file_.size();
    // The chunk the decoder was reading: it has seen part of it at most.
    if (chunkLeft_ > 0) {
        const std::uint64_t whole = at_ + chunkLeft_ - chunkStart_;
        if (!intact(chunkStart_, whole)) {
            return Rest::Damaged;
        }
        at_ = chunkStart_ + whole;
        chunkLeft_ = 0;
    }
    if (lastChunk_) {
        return Rest::Ended;
    }
    while (at_ < size) {
        const std::span<const std::uint8_t> header = bytesAt(at_, 8);
        if (header.size() < 8) {
            return size - at_ < 8 ? Rest::CutShort : Rest::Damaged;
        }
        const std::uint64_t whole = CHUNK_FRAME + bigEndian32(header.data());
        if (whole > size - at_) {
            return Rest::CutShort;
        }
        char type[4];
        std::memcpy(type, header.data() + 4, 4);
        // Ancillary chunks past the image data are the decoder's to ignore;
        // of the critical ones, more image data, the end, and a palette
        // where there was none are in place, and must be intact.
        const bool critical = (std::uint8_t(type[0]) & 0x20) == 0;
        if (critical && isPngPictureChunk(type)) {
            const bool end = std::memcmp(type, "IEND", 4) == 0;
            const bool inPlace = end || std::memcmp(type, "IDAT", 4) == 0 ||
                                 (std::memcmp(type, "PLTE", 4) == 0 && !sawPalette_);
            if (!inPlace || !intact(at_, whole)) {
                return Rest::Damaged;
            }
            if (end) {
                return Rest::Ended;
            }
        }
        at_ += whole;
    }
    return Rest::Damaged;
}

bool PngStream::read(std::uint8_t* into, std::size_t count) {
    while (count > 0) {
        if (chunkLeft_ == 0 && (ended_ || !nextKeptChunk())) {
            return false;
        }
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(count, chunkLeft_));
        const std::span<const std::uint8_t> got = bytesAt(at_, wanted);
        if (got.empty()) {
            // The file gave less than its size promised: it shrank, or the
            // read was stopped.
            ended_ = true;
            chunkLeft_ = 0;
            return false;
        }
        std::memcpy(into, got.data(), got.size());
        into += got.size();
        count -= got.size();
        at_ += got.size();
        chunkLeft_ -= got.size();
    }
    return true;
}

} // namespace vorunda
