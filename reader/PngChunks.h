#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace vorunda {

// A PNG stream with only the chunks its pixels need, checked before any
// decoder sees it.
struct PngPictureChunks {
    bool cutShort = false; // a chunk's length runs past the end of the bytes
    QByteArray bytes;      // the signature and the kept chunks, up to the end chunk
};

// True when `bytes` begin with the PNG signature.
bool isPngSignature(const QByteArray& bytes);
// The same for the first `count` bytes of a file.
bool isPngSignature(const std::uint8_t* bytes, std::size_t count);

// True when a chunk of the four-letter `type` decides the pixels and is kept
// (see pngPictureChunks); the others are dropped unread.
bool isPngPictureChunk(const char* type);

// Walks the chunks of the PNG in `bytes` and keeps those that decide its
// pixels as they are decoded: the header, palette, transparency, image data
// and end chunks, every critical chunk (a decoder refuses those it does not
// know), and the small colour chunks (gamma, chromaticities, sRGB,
// significant bits). Text, time, colour profiles, EXIF and every other
// ancillary chunk are dropped unread: a decoder would keep or inflate them
// whole, whatever length they claim. Nothing after the end chunk is kept.
PngPictureChunks pngPictureChunks(const QByteArray& bytes);

} // namespace vorunda
