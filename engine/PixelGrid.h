#pragma once

#include "PictureSurface.h"

#include <array>
#include <cassert>
#include <cstdint>

namespace vorunda {

// Columns and rows 0 to 300: the largest inner area (300 x 300) plus the
// column and row just outside it that every loop visits.
inline constexpr int GRID_SIZE = 301;

// A square table of GRID_SIZE x GRID_SIZE cells, addressed by column x and
// row y, each 0 to 300. Every cell starts at 0. Grids are created once with their owner and never
// re-created; only their cells change.
template <typename Cell> class SquareGrid {
public:
    Cell& at(int x, int y) { return cells_[index(x, y)]; }
    const Cell& at(int x, int y) const { return cells_[index(x, y)]; }

    // Cells of one row are contiguous: the rotation and the squeeze walk their
    // discs row by row, and the gap fills and mark clearing run along rows.
    static constexpr int index(int x, int y) {
        assert(x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE);
        return y * GRID_SIZE + x;
    }

    Cell* data() { return cells_.data(); }
    const Cell* data() const { return cells_.data(); }

    friend bool operator==(const SquareGrid&, const SquareGrid&) = default;

private:
    std::array<Cell, GRID_SIZE * GRID_SIZE> cells_{};
};

// Colors of the picture (origGrid, workGrid).
using PixelGrid = SquareGrid<Color>;

// 1 where a pixel has been written by the current operation, 0 otherwise.
using MarkGrid = SquareGrid<std::uint8_t>;

// Copies the surface into the grid: every column x from 0 to W and, within it,
// every row y from 0 to H, both ends included, so column W and row H receive
// NO_COLOR. Cells beyond keep what they held.
void capture(const PictureSurface& surface, PixelGrid& grid);

// As above, each read copied into `first` and then into `second`.
void capture(const PictureSurface& surface, PixelGrid& first, PixelGrid& second);

// Writes every cell from column 0 to W and row 0 to H back onto the surface.
void restore(const PixelGrid& grid, PictureSurface& surface);

} // namespace vorunda
