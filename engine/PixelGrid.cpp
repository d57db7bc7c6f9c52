/*
 * Copies the picture surface into colour grids and writes a grid back, always over the same block
 * from wholeArea. That block runs from column 0 to W and row 0 to H inclusive, clipped to the
 * grid. GRID_SIZE is passed as the row stride.
 */
#include "PixelGrid.h"

#include "Rounding.h"

#include <algorithm>
#include <cstring>

namespace vorunda {

namespace {

// Columns 0 to W and rows 0 to H, both ends included, as far as the grid goes.
PixelBlock wholeArea(const PictureSurface& surface) {
    const auto cells = [](double extent) {
        // One more than the rounded extent, so that both ends are included. For example, a width
        // of 299.6 rounds to 300, and adding 1 gives 301 cells. A width of 400 gives 401, which is
        // clipped to 301, and a negative extent gives 0.
        return std::clamp(roundToInt32(extent) + 1, 0, GRID_SIZE);
    };
    return {0, 0, cells(surface.W()), cells(surface.H())};
}

} // namespace

void capture(const PictureSurface& surface, PixelGrid& grid) {
    surface.readBlock(wholeArea(surface), grid.data(), GRID_SIZE);
}

void capture(const PictureSurface& surface, PixelGrid& first, PixelGrid& second) {
    const PixelBlock area = wholeArea(surface);
    surface.readBlock(area, first.data(), GRID_SIZE);
    for (int y = 0; y < area.height; ++y) {
        // Only `area.width` cells of each row are copied, so `second` keeps its cells beyond the
        // block.
        std::memcpy(&second.at(0, y), &first.at(0, y),
                    static_cast<std::size_t>(area.width) * sizeof(Color));
    }
}

void restore(const PixelGrid& grid, PictureSurface& surface) {
    surface.writeBlock(wholeArea(surface), grid.data(), GRID_SIZE);
}

} // namespace vorunda
