#include "PixelGrid.h"

#include "Rounding.h"

namespace vorunda {

void capture(const PictureSurface& surface, PixelGrid& grid) {
    const int width = roundToInt32(surface.W());
    const int height = roundToInt32(surface.H());
    for (int x = 0; x <= width; ++x) {
        for (int y = 0; y <= height; ++y) {
            grid.at(x, y) = surface.readPixel(static_cast<float>(x), static_cast<float>(y));
        }
    }
}

void capture(const PictureSurface& surface, PixelGrid& first, PixelGrid& second) {
    const int width = roundToInt32(surface.W());
    const int height = roundToInt32(surface.H());
    for (int x = 0; x <= width; ++x) {
        for (int y = 0; y <= height; ++y) {
            const Color color = surface.readPixel(static_cast<float>(x), static_cast<float>(y));
            first.at(x, y) = color;
            second.at(x, y) = color;
        }
    }
}

void restore(const PixelGrid& grid, PictureSurface& surface) {
    const int width = roundToInt32(surface.W());
    const int height = roundToInt32(surface.H());
    for (int x = 0; x <= width; ++x) {
        for (int y = 0; y <= height; ++y) {
            surface.writePixel(static_cast<float>(x), static_cast<float>(y), grid.at(x, y));
        }
    }
}

} // namespace vorunda
