#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>

namespace vorunda {

// Why the first image of an icon file is not handed to the decoder.
enum class IconProblem {
    None,
    Depth,      // a depth the decoder reads no pixels for
    ColorsUsed, // a colours-used field past 256 at 8 bits or fewer
    CutShort,   // the PNG stored as the first image runs past the end of the file
};

// The first image of an icon file (the one a reader shows), checked before
// the decoder reads it.
struct IconCheck {
    IconProblem problem = IconProblem::None;
    int bitsPerPixel = 0;
    std::uint32_t colorsUsed = 0;
    QByteArray bytes; // what to decode: the file, with a PNG first image cut to its picture chunks
    QSize pngSize;    // of a PNG first image, as its header declares it; else invalid
};

// True when `bytes` begin as an icon or cursor file does.
bool isIconSignature(const QByteArray& bytes);

// Looks at the header of the first image of the icon in `bytes`. A bitmap
// image whose depth or colours-used field would make the decoder leave
// pixels unwritten (it keeps a 4-bit image whose field says 0xFFFFFFFF
// colours in 32-bit memory it fills only a quarter of) is refused; a PNG
// image keeps only its picture chunks (see pngPictureChunks). Anything else
// is left to the decoder as it is.
IconCheck checkIcon(const QByteArray& bytes);

} // namespace vorunda
