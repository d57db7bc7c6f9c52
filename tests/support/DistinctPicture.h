#pragma once

#include "tests/support/MemorySurface.h"

namespace vorunda::test {

// The color of pixel (x, y) in the distinct picture. Red is the column and
// green the row, each modulo 256; blue changes from every pixel to each of its
// neighbours and, in its low four bits, tells which block of 256 columns and
// rows the pixel lies in. So every pixel of a picture up to 1024 x 1024 has a
// color of its own, a pixel taken from the wrong place can be traced back to
// where it came from, and no pixel is NO_COLOR. Blue never exceeds 239: no
// pixel is the marker blue or the picture box's background (240, 240, 240),
// so a dot left behind or an uncovered pixel shows. Larger pictures repeat
// their colors.
Color distinctColor(int x, int y);

// A surface of the given size holding the distinct picture.
MemorySurface distinctSurface(int width, int height);

// Fills the surface with the distinct picture, pixel by pixel without
// writePixel: a surface that records its writes keeps none of these.
void paintDistinct(MemorySurface& surface);

// What the surface shows, read pixel by pixel through readPixel.
MemorySurface copyOfSurface(const PictureSurface& surface);

// The number of pixels in which two surfaces of the same size differ;
// surfaces of different sizes differ in every pixel of the first.
int differingPixels(const MemorySurface& a, const MemorySurface& b);

// The number of pixels of the surface in the given color.
int countColor(const MemorySurface& surface, Color color);

} // namespace vorunda::test
