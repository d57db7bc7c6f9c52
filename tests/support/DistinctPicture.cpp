/*
 * Builds and compares the distinct test pictures on MemorySurface: distinctColor gives each pixel
 * its color, distinctSurface and paintDistinct lay it out, copyOfSurface reads any PictureSurface
 * back into memory, and the two counters compare or scan whole surfaces.
 */
#include "tests/support/DistinctPicture.h"

namespace vorunda::test {

Color distinctColor(int x, int y) {
    // Bits 8 and 9 of the column and of the row pick the block, 0 to 15; for (300, 5) the block is
    // 4 * 1 + 0 = 4, and blue is 16 * (2165 % 15) + 4 = 84, with red 300 & 0xFF = 44 and green 5.
    const int block = 4 * ((x >> 8) & 3) + ((y >> 8) & 3);
    return makeColor(x & 0xFF, y & 0xFF, 16 * ((7 * x + 13 * y) % 15) + block);
}

MemorySurface distinctSurface(int width, int height) {
    MemorySurface surface(width, height);
    paintDistinct(surface);
    return surface;
}

void paintDistinct(MemorySurface& surface) {
    for (int x = 0; x < static_cast<int>(surface.W()); ++x) {
        for (int y = 0; y < static_cast<int>(surface.H()); ++y) {
            surface.at(x, y) = distinctColor(x, y);
        }
    }
}

MemorySurface copyOfSurface(const PictureSurface& surface) {
    const int width = static_cast<int>(surface.W());
    const int height = static_cast<int>(surface.H());
    MemorySurface copy(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Read through readPixel, whatever the surface makes of it, rather than through at.
            copy.at(x, y) = surface.readPixel(static_cast<float>(x), static_cast<float>(y));
        }
    }
    return copy;
}

int differingPixels(const MemorySurface& a, const MemorySurface& b) {
    if (a.W() != b.W() || a.H() != b.H()) {
        return static_cast<int>(a.W() * a.H());
    }
    int count = 0;
    for (int y = 0; y < static_cast<int>(a.H()); ++y) {
        for (int x = 0; x < static_cast<int>(a.W()); ++x) {
            count += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return count;
}

int countColor(const MemorySurface& surface, Color color) {
    int count = 0;
    for (int y = 0; y < static_cast<int>(surface.H()); ++y) {
        for (int x = 0; x < static_cast<int>(surface.W()); ++x) {
            count += surface.at(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

} // namespace vorunda::test
