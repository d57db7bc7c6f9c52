#include "Angles.h"
#include "DiscShape.h"
#include "ImageEngine.h"
#include "UpperVectorState.h"

#include <cmath>
#include <cstring>

namespace vorunda {

namespace {

// The products of every offset -(R - 1) .. R - 1 with cos and sin of the
// angle, indexed by the offset itself. A turned offset is formed from them
// exactly as from the offsets: dx * cos - dy * sin and dx * sin + dy * cos,
// each product being the same double wherever it is formed.
struct TurnProducts {
    const double* cos;
    const double* sin;
};

// The grid cells to which the `count` pixels of row dy from column offset
// firstDx on are turned: column R + turned dx, row R - turned dy. The tables
// with real turned offsets round those sums; the lower-left one rounds the
// turned offsets and adds them to R.
template <bool ROUNDED_OFFSETS>
void turnRow(TurnProducts products, int radius, int dy, int firstDx, int count,
             std::int32_t* cells) {
    const double centre = radius;
    const double dySin = products.sin[dy];
    const double dyCos = products.cos[dy];
    for (int n = 0; n < count; ++n) {
        const double turnedDx = products.cos[firstDx + n] - dySin;
        const double turnedDy = products.sin[firstDx + n] + dyCos;
        const int x =
            ROUNDED_OFFSETS ? radius + roundToInt32(turnedDx) : roundToInt32(centre + turnedDx);
        const int y =
            ROUNDED_OFFSETS ? radius - roundToInt32(turnedDy) : roundToInt32(centre - turnedDy);
        cells[n] = y * GRID_SIZE + x;
    }
}

} // namespace

void ImageEngine::RotateDisc() {
    clearUpperVectorState();
    PixelGrid& grid = state_.workGrid;
    const int radius = state_.guideRadius;
    const int lastColumn = lastAreaIndex(surface_.W());
    const int lastRow = lastAreaIndex(surface_.H());
    // Destinations reach up to column and row 2R: a disc larger than the grids
    // allow (impossible for a guide disc, R being at most 150) is left alone.
    if (2 * radius >= GRID_SIZE) {
        return;
    }

    // 1, 2. Enumerate, gather and turn all four tables before anything is
    // written, so every color comes from the grid as the call found it. What
    // the writes need of a point is its color and its destination cell, kept
    // in the state's scratch in table order (the largest disc, R = 150, has
    // 70,664 points in all).
    EngineScratch::Rotation& scratch = state_.scratch.rotation;
    std::size_t pointTotal = 0;
    if (radius > 0) {
        const double theta = state_.turnAngle * RAD_PER_DEG;
        const double cosTheta = std::cos(theta);
        const double sinTheta = std::sin(theta);
        const auto offsetCount = static_cast<std::size_t>(2 * radius - 1);
        double* const cosOf = scratch.cos.reserve(offsetCount) + (radius - 1);
        double* const sinOf = scratch.sin.reserve(offsetCount) + (radius - 1);
        std::int16_t* const widthOf = scratch.halfWidths.reserve(offsetCount) + (radius - 1);
        for (int offset = 1 - radius; offset <= radius - 1; ++offset) {
            cosOf[offset] = offset * cosTheta;
            sinOf[offset] = offset * sinTheta;
            widthOf[offset] = halfWidth(radius, offset);
        }
        for (const DiscQuadrant quadrant : QUADRANT_ORDER) {
            pointTotal += pointCount(radius, quadrant, [widthOf](int dy) { return widthOf[dy]; });
        }
        Color* const colors = scratch.colors.reserve(pointTotal);
        std::int32_t* const cells = scratch.cells.reserve(pointTotal);
        const TurnProducts products{cosOf, sinOf};
        std::size_t n = 0;
        for (const DiscQuadrant quadrant : QUADRANT_ORDER) {
            const bool roundedOffsets = !quadrant.upper && !quadrant.right;
            for (int dy = quadrant.firstDy(radius); dy <= quadrant.lastDy(radius); ++dy) {
                const int firstDx = quadrant.firstDx(widthOf[dy]);
                const int count = quadrant.rowLength(widthOf[dy]);
                if (count <= 0) {
                    continue;
                }
                // A row of a quarter is a run of neighbouring cells.
                std::memcpy(colors + n, &grid.at(radius + firstDx, radius - dy),
                            sizeof(Color) * static_cast<std::size_t>(count));
                if (roundedOffsets) {
                    turnRow<true>(products, radius, dy, firstDx, count, cells + n);
                } else {
                    turnRow<false>(products, radius, dy, firstDx, count, cells + n);
                }
                n += static_cast<std::size_t>(count);
            }
        }
    }

    // 3. The marks of this call alone, all clear at its start. The gap fill
    //    reads rows 0 to H only: what lies below them is never looked at.
    MarkGrid& marks = scratch.marks;
    std::memset(marks.data(), 0,
                sizeof(std::uint8_t) * GRID_SIZE * static_cast<std::size_t>(lastRow + 1));

    // 4. Write in table order; of several points landing on one cell the last
    //    one stays. Every destination lies within columns and rows 0 to 2R.
    const Color* const colors = scratch.colors.reserve(pointTotal);
    const std::int32_t* const cells = scratch.cells.reserve(pointTotal);
    std::uint8_t* const markCells = marks.data();
    Color* const gridCells = grid.data();
    for (std::size_t n = 0; n < pointTotal; ++n) {
        markCells[cells[n]] = 1;
        gridCells[cells[n]] = colors[n];
    }

    // 5. Close the one-row holes the forward mapping leaves (and, in every
    //    column, the cell just below the lowest written one).
    fillOneRowGaps(grid, marks, lastColumn, lastRow);
}

void TurnCenter(EngineState& state) {
    const double R = state.guideRadius;
    const double u = state.centerX - R; // to the right
    const double v = R - state.centerY; // upwards
    const double c = std::cos(state.turnAngle * RAD_PER_DEG);
    const double s = std::sin(state.turnAngle * RAD_PER_DEG);
    const double turnedU = c * u - s * v;
    const std::int16_t turnedV = roundToInt16(s * u + c * v);
    state.centerX = R + turnedU;
    state.centerY = static_cast<std::int16_t>(state.guideRadius - turnedV);
}

} // namespace vorunda
