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

// One quarter of a disc as the rotation, the squeeze and the painting walk it:
// row offsets dy (counted upwards) ascending, within a row column offsets dx
// ascending, every end included. The lower quarters run from dy = 1 - R up to
// 0 and the upper ones from 0 up to R - 1, so the centre row belongs to both;
// the right quarters run from dx = 0 to w - 1 and the left ones from 1 - w to
// -1, so the centre column belongs to the right ones only.
struct DiscQuadrant {
    bool upper;
    bool right;

    int firstDy(int radius) const { return upper ? 0 : 1 - radius; }
    int lastDy(int radius) const { return upper ? radius - 1 : 0; }
    int firstDx(int halfWidth) const { return right ? 0 : 1 - halfWidth; }
    int lastDx(int halfWidth) const { return right ? halfWidth - 1 : -1; }
    // How many points of a row of this half-width the quarter holds.
    int rowLength(int halfWidth) const {
        return std::max(0, lastDx(halfWidth) - firstDx(halfWidth) + 1);
    }
};

inline constexpr DiscQuadrant UPPER_RIGHT{true, true};
inline constexpr DiscQuadrant UPPER_LEFT{true, false};
inline constexpr DiscQuadrant LOWER_RIGHT{false, true};
inline constexpr DiscQuadrant LOWER_LEFT{false, false};

// The order in which the rotation fills and writes its four tables and the
// painting writes the circle. The squeeze takes the quarters the other way
// round, from the lower left up to the upper right.
inline constexpr DiscQuadrant QUADRANT_ORDER[] = {UPPER_RIGHT, UPPER_LEFT, LOWER_RIGHT, LOWER_LEFT};

// How many points the quadrant of a disc of this radius holds, given the
// half-width of each row offset dy (about pi * R * R / 4; for R = 150, 17,741
// on the right and 17,591 on the left). The rotation and the squeeze pass the
// half-widths they have already worked out.
template <typename HalfWidthOf>
std::size_t pointCount(int radius, DiscQuadrant quadrant, HalfWidthOf halfWidthOf) {
    std::size_t count = 0;
    for (int dy = quadrant.firstDy(radius); dy <= quadrant.lastDy(radius); ++dy) {
        count += static_cast<std::size_t>(quadrant.rowLength(halfWidthOf(dy)));
    }
    return count;
}

inline std::size_t pointCount(int radius, DiscQuadrant quadrant) {
    return pointCount(radius, quadrant, [radius](int dy) { return halfWidth(radius, dy); });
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
