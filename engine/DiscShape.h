#pragma once

#include "PixelGrid.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorunda {

// Half-width of a disc of the given radius in the row at `rowOffset` from its
// centre: the row spans column offsets 1 - w to w - 1. The square root of a
// whole number is never an exact half, so the tie rule never decides here.
inline std::int16_t halfWidth(int radius, int rowOffset) {
    const int squares = radius * radius - rowOffset * rowOffset;
    return roundToInt16(std::sqrt(static_cast<double>(squares)));
}

// The last column or row that a loop "from 0 to W" (or H) visits. W and H are
// whole numbers of at most 300; the bound is clamped to the grid all the same,
// so a surface that broke that promise could not send a loop past the cells.
inline int lastAreaIndex(double extent) {
    return std::clamp<std::int32_t>(roundToInt32(extent), -1, GRID_SIZE - 1);
}

// Gives every unmarked cell of rows 1 to lastRow, columns 0 to lastColumn,
// whose upper neighbour is marked, the color of that neighbour. The fill sets
// no mark, so a filled cell never feeds the cell below it: of a hole two or
// more rows deep only the top row is filled.
void fillOneRowGaps(PixelGrid& grid, const MarkGrid& marks, int lastColumn, int lastRow);

} // namespace vorunda
