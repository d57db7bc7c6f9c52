#pragma once

#include "reader/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vorunda {

// The PNG in a file as its decoder is given it: the signature and the chunks
// that decide the pixels (isPngPictureChunk), up to the end chunk, walked
// front to back only as far as the decoder asks. The dropped chunks are
// passed over unread, whatever length they claim, so that the bytes read are
// those of the picture data that the shown rows need and a few blocks more.
// The file must begin with the PNG signature.
class PngStream {
public:
    explicit PngStream(ByteSource& file) : file_(file) {}

    // Copies the next `count` bytes of the stream into `into`; false when the
    // stream ends first (the file stops between chunks, after the end chunk,
    // or in the middle of a chunk: see cutShort).
    bool read(std::uint8_t* into, std::size_t count);

    // True when a chunk's length runs past the end of the file.
    bool cutShort() const { return cutShort_; }

    // What follows the last row of a picture, from where the decoder left
    // the stream to the end chunk.
    enum class Rest {
        Ended,    // the chunks reach the end chunk, each whole and intact
        CutShort, // a chunk's length runs past the end of the file
        Damaged,  // the file ends before the end chunk, a critical chunk's
                  // checksum is wrong, or a critical chunk is out of place
    };
    // Walks the rest chunk by chunk, as a decoder of whole pictures would
    // read it, but without inflating the image data that is left: whatever
    // it would inflate to, the walk costs no more than the file's bytes.
    Rest walkRest();

private:
    // Makes the next byte of the stream the next byte of a kept chunk, or
    // returns false when there is none.
    bool nextKeptChunk();
    // Whether the checksum of the chunk at `start`, of `whole` bytes, fits
    // its type and data.
    bool intact(std::uint64_t start, std::uint64_t whole);
    // Up to `count` bytes of the file from `offset`, from the block read last
    // when they lie in it, else from a new block read from `offset`.
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count);

    ByteSource& file_;
    std::uint64_t at_ = 0;        // offset in the file of the stream's next byte
    std::uint64_t chunkLeft_ = 0; // bytes of the current kept chunk still to give
    bool started_ = false;        // the signature is the first "chunk"
    bool ended_ = false;          // the end chunk has been given, or the file ended
    bool lastChunk_ = false;      // the current chunk is the end chunk
    bool cutShort_ = false;
    std::uint64_t chunkStart_ = 0; // offset in the file of the current kept chunk
    bool sawPalette_ = false;      // a palette chunk was given
    std::uint64_t blockStart_ = 0;
    std::span<const std::uint8_t> block_;
};

} // namespace vorunda
