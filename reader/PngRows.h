#pragma once

#include <QImage>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <png.h>

namespace vorunda {

// The declared size and kind of a PNG, as its header gives them.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;
};

// What the decoded rows are, decided as Qt's PNG decoder decides it, so that
// the pixels come out the same: the picture's format, its colour table and
// the bytes of one decoded row.
struct PngRowLayout {
    QImage::Format format = QImage::Format_Invalid;
    int colorCount = 0;  // the size of the colour table (Mono, Indexed8)
    int colorsGiven = 0; // how many of its first entries come from the file
    std::array<QRgb, 256> colors{};
    bool paletteIndexes = false; // Indexed8 palette: an index past the table is the first colour
    std::size_t rowBytes = 0;    // of a whole decoded row
    int passes = 1;              // seven for an interlaced picture
};

// The calls into libpng, each behind its own jump target: libpng reports an
// error by jumping out of the call to it, which only these small functions
// see. Each holds plain data alone, so the jump skips no destructor; each
// returns false when libpng gave up. The context must report errors with
// png_longjmp (and print nothing).
bool pngReadHeader(png_structp png, png_infop info, PngHeader* header);
bool pngPrepareRows(png_structp png, png_infop info, const PngHeader* header, PngRowLayout* layout);
bool pngReadRow(png_structp png, png_bytep row);

} // namespace vorunda
