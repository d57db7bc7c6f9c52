#pragma once

#include "reader/ByteSource.h"

#include <cstdint>
#include <vector>

namespace vorunda {

// Why a Windows bitmap was not decoded.
enum class BitmapProblem {
    None,
    SizeUnreadable, // the headers that give the size are missing or give none
    UnknownHeader,  // a header size this decoder does not read
    Unsupported,    // a depth or compression this decoder does not read
    Planes,         // a plane count other than 1
    ColorsUsed,     // a colours-used field past 256
    Masks,          // a bit-field mask of all 32 bits, which has no scale
    Reserved,       // the reserved last field of a V5 header is not zero
    TooLarge,       // the declared size passes the picture limits
    CutShort,       // the colour table or the rows end before the file does
    NothingToShow,  // the box has no pixel to show it in
};

// The top-left part of a bitmap that a box shows. Every pixel is defined by
// the file: an index past the colour table is black, and a pixel that
// run-length data never reaches has the colour table's first colour.
struct DecodedBitmap {
    BitmapProblem problem = BitmapProblem::None;
    std::int64_t width = 0;  // as declared
    std::int64_t height = 0; // as declared, rows counted the same for bottom-up and top-down
    std::uint32_t headerSize = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t planes = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t badMask = 0; // the mask refused, with Masks
    int shownWidth = 0;
    int shownHeight = 0;
    bool hasAlpha = false;             // the pixels carry alpha from a bit-field mask
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, shownWidth x shownHeight, row by row
};

// True when the first bytes mark a Windows bitmap file.
bool isBitmapSignature(const std::uint8_t* bytes, std::size_t count);

// Decodes the part of the bitmap in `file` that falls inside a box of
// `boxWidth` x `boxHeight` drawn from the top-left corner, reading only the
// rows and bytes that part needs. Good files give the pixels the platform's
// decoder gives. The pixels go into `storage` when it is large enough, whatever
// it holds: storage used before takes no fresh pages.
DecodedBitmap decodeBitmap(ByteSource& file, int boxWidth, int boxHeight,
                           std::vector<std::uint32_t> storage = {});

} // namespace vorunda
