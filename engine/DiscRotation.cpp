#include "Angles.h"
#include "DiscShape.h"
#include "ImageEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorunda {

namespace {

// One table of points with its count, in storage kept with the state.
template <typename Entry> struct Table {
    Entry* entries;
    std::size_t count;

    Entry* begin() const { return entries; }
    Entry* end() const { return entries + count; }
};

void storeColor(TurnedPoint& point, Color color) {
    point.color = color;
}
void storeColor(RoundedTurnedPoint& point, Color color) {
    point.color = static_cast<double>(color);
}

// dy counts upwards while rows count downwards, so a positive angle turns the
// content counter-clockwise on screen.
void turn(TurnedPoint& point, double cosTheta, double sinTheta) {
    const double dx = point.dx;
    const double dy = point.dy;
    point.turnedDx = dx * cosTheta - dy * sinTheta;
    point.turnedDy = dx * sinTheta + dy * cosTheta;
}
void turn(RoundedTurnedPoint& point, double cosTheta, double sinTheta) {
    const double dx = point.dx;
    const double dy = point.dy;
    point.turnedDx = roundToInt16(dx * cosTheta - dy * sinTheta);
    point.turnedDy = roundToInt16(dx * sinTheta + dy * cosTheta);
}

// Fills one table with the points of a quadrant of the disc, gathers each
// point's color and turns its offsets. None of this writes to the grid, so
// doing it table by table, point by point, is the same as enumerating all
// tables, then gathering, then turning.
template <typename Entry>
Table<Entry> fillTable(ReusedTable<Entry>& storage, const PixelGrid& grid, int radius,
                       DiscQuadrant quadrant, double cosTheta, double sinTheta) {
    const std::size_t size = pointCount(radius, quadrant);
    // Every entry up to `size` is filled below; what lies there is overwritten.
    Table<Entry> table{storage.reserve(size), size};
    Entry* entry = table.begin();
    for (int dy = quadrant.firstDy(radius); dy <= quadrant.lastDy(radius); ++dy) {
        const int w = halfWidth(radius, dy);
        for (int dx = quadrant.firstDx(w); dx <= quadrant.lastDx(w); ++dx, ++entry) {
            entry->dx = static_cast<std::int16_t>(dx);
            entry->dy = static_cast<std::int16_t>(dy);
            storeColor(*entry, grid.at(radius + dx, radius - dy));
            turn(*entry, cosTheta, sinTheta);
        }
    }
    return table;
}

} // namespace

void ImageEngine::RotateDisc() {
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
    // written, so every color comes from the grid as the call found it. The
    // tables live with the state and grow to the largest disc turned so far:
    // the largest (R = 150) needs 17,741 entries in a right-hand table and
    // 17,591 in a left-hand one.
    const double theta = state_.turnAngle * RAD_PER_DEG;
    const double cosTheta = std::cos(theta);
    const double sinTheta = std::sin(theta);
    EngineScratch& scratch = state_.scratch;
    const auto upperRight =
        fillTable(scratch.upperRight, grid, radius, UPPER_RIGHT, cosTheta, sinTheta);
    const auto upperLeft =
        fillTable(scratch.upperLeft, grid, radius, UPPER_LEFT, cosTheta, sinTheta);
    const auto lowerRight =
        fillTable(scratch.lowerRight, grid, radius, LOWER_RIGHT, cosTheta, sinTheta);
    const auto lowerLeft =
        fillTable(scratch.lowerLeft, grid, radius, LOWER_LEFT, cosTheta, sinTheta);

    // 3. The marks of this call alone, all clear at its start.
    MarkGrid& marks = scratch.turnMarks;
    std::memset(marks.data(), 0, sizeof(std::uint8_t) * GRID_SIZE * GRID_SIZE);

    // 4. Write in table order; of several points landing on one cell the last
    //    one stays. Every destination lies within columns and rows 0 to 2R.
    //    The destinations of the real tables are rounded a run of points at a
    //    time, as that is done several at once, then written in order.
    const double centre = radius;
    constexpr std::size_t RUN = 256;
    double sums[2 * RUN];
    std::int32_t cells[2 * RUN];
    for (const auto* table : {&upperRight, &upperLeft, &lowerRight}) {
        for (std::size_t start = 0; start < table->count; start += RUN) {
            const TurnedPoint* run = table->begin() + start;
            const std::size_t length = std::min(RUN, table->count - start);
            for (std::size_t n = 0; n < length; ++n) {
                sums[2 * n] = centre + run[n].turnedDx;
                sums[2 * n + 1] = centre - run[n].turnedDy;
            }
            roundToInt32(sums, cells, 2 * length);
            for (std::size_t n = 0; n < length; ++n) {
                const int x = cells[2 * n];
                const int y = cells[2 * n + 1];
                marks.at(x, y) = 1;
                grid.at(x, y) = run[n].color;
            }
        }
    }
    for (const RoundedTurnedPoint& point : lowerLeft) {
        const int x = radius + point.turnedDx;
        const int y = radius - point.turnedDy;
        marks.at(x, y) = 1;
        grid.at(x, y) = roundToInt32(point.color);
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
