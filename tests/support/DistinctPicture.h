#pragma once

#include "engine/MemorySurface.h"

namespace vorunda::test {

// The color of pixel (x, y) in the distinct picture: red is the column and
// green the row, each modulo 256, and blue tells which block of 256 columns
// and rows the pixel lies in. So every pixel of a picture up to 3840 x 4096
// has a color of its own, a shifted, flipped or swapped pixel can be traced
// back to where it came from, and no pixel is NO_COLOR. Blue is at least 1
// and at most 241 below that size: no pixel is the marker blue or the picture
// box's background (240, 240, 240), so a dot or an uncovered pixel shows.
Color distinctColor(int x, int y);

// A surface of the given size holding the distinct picture.
MemorySurface distinctSurface(int width, int height);

// Fills the surface with the distinct picture, pixel by pixel without
// writePixel: a surface that records its writes keeps none of these.
void paintDistinct(MemorySurface& surface);

// What the surface shows, read pixel by pixel through readPixel.
MemorySurface copyOfSurface(const PictureSurface& surface);

// The number of pixels in which two surfaces of the same size differ.
int differingPixels(const MemorySurface& a, const MemorySurface& b);

} // namespace vorunda::test
