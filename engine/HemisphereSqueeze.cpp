#include "Angles.h"
#include "DiscShape.h"
#include "ImageEngine.h"
#include "UpperVectorState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorunda {

namespace {

bool insideGrid(int index) {
    return index >= 0 && index < GRID_SIZE;
}

// The elevation in degrees of the point dy rows above the centre in a column
// whose half-height is rho (rhoSquared being rho * rho).
double elevation(double rhoSquared, int dy) {
    double t2 = rhoSquared - static_cast<double>(dy * dy);
    if (t2 < 0.01) {
        t2 = 0.01;
    }
    const double depth = std::sqrt(t2);
    return std::atan(dy / depth) * DEG_PER_RAD;
}

// What the squeeze works out for the point at (dx, dy): its shape and the row
// it is written to. Both depend on dx only through dx * dx, so the points
// (dx, dy) and (-dx, dy) share one path, worked out once per squeeze, and each
// quadrant takes what its points need.
//
// The row a point gathers from needs no path: the gathered lift,
// rho * sin(angle), equals dy to far less than half a pixel for every point of
// every circle up to r = 150 (a test checks them all), so round(centerY - lift)
// is centerY - dy. And since the write pass replaces every gathered lift in
// squeezeLift before anything reads it, that sine is not taken at all.

// The paths of every point of one circle, for one centre and one k.
class CirclePaths {
public:
    // The tables live in the state's scratch and are filled afresh here.
    explicit CirclePaths(EngineState& state)
        : radius_(std::max<int>(state.circleRadius, 0)), stretch_(state.stretchAmount) {
        if (radius_ == 0) {
            return;
        }
        EngineScratch::Squeeze& scratch = state.scratch.squeeze;
        const auto rowCount = static_cast<std::size_t>(2 * radius_ - 1);
        halfWidths_ = scratch.halfWidths.reserve(rowCount);
        rowStarts_ = scratch.rowStarts.reserve(rowCount);
        std::size_t pathCount = 0;
        for (int dy = 1 - radius_; dy <= radius_ - 1; ++dy) {
            const std::size_t row = rowIndex(dy);
            halfWidths_[row] = halfWidth(radius_, dy);
            rowStarts_[row] = pathCount;
            pathCount += static_cast<std::size_t>(halfWidths_[row]);
        }

        // rho: half-height of the circle in the column at offset dx.
        rhos_ = scratch.rhos.reserve(static_cast<std::size_t>(radius_));
        double* const rhoSquares = scratch.rhoSquares.reserve(static_cast<std::size_t>(radius_));
        for (int dx = 0; dx < radius_; ++dx) {
            double t1 = static_cast<double>(radius_ * radius_ - dx * dx);
            if (t1 < 0.01) {
                t1 = 0.01;
            }
            const double rho = std::sqrt(t1);
            rhos_[static_cast<std::size_t>(dx)] = rho;
            rhoSquares[static_cast<std::size_t>(dx)] = rho * rho;
        }

        // Each real is rounded where it is complete.
        columns_ = scratch.columns.reserve(rowCount);
        for (int dx = 1 - radius_; dx <= radius_ - 1; ++dx) {
            columns_[static_cast<std::size_t>(dx + radius_ - 1)] = roundToInt32(state.centerX + dx);
        }

        // Separate passes: each libm call then stands apart from the next
        // point's instead of waiting behind the whole chain of the previous one.
        // Every path up to pathCount is filled below.
        angles_ = scratch.pathAngles.reserve(pathCount);
        lifts_ = scratch.pathLifts.reserve(pathCount);
        rowCells_ = scratch.pathRowCells.reserve(pathCount);
        pathCount_ = pathCount;
        // Rows dy and -dy have the same width and depths, and atan is odd bit
        // for bit over every quotient a circle of radius up to 150 can form
        // (a test walks them all): row -dy takes row dy's angles negated, and
        // only half the rows call atan. Row 0 keeps its own +0.
        for (int dy = 0; dy <= radius_ - 1; ++dy) {
            double* const row = angles_ + rowStarts_[rowIndex(dy)];
            double* const mirror = angles_ + rowStarts_[rowIndex(-dy)];
            const int w = halfWidths_[rowIndex(dy)];
            for (int dx = 0; dx < w; ++dx) {
                const double angle = elevation(rhoSquares[static_cast<std::size_t>(dx)], dy);
                row[dx] = angle;
                if (dy != 0) {
                    mirror[dx] = -angle;
                }
            }
        }
        for (int dy = 1 - radius_; dy <= radius_ - 1; ++dy) {
            const std::size_t start = rowStarts_[rowIndex(dy)];
            const int w = halfWidths_[rowIndex(dy)];
            for (int dx = 0; dx < w; ++dx) {
                const double turnedAngle = angles_[start + dx] - stretch_;
                lifts_[start + dx] =
                    rhos_[static_cast<std::size_t>(dx)] * std::sin(turnedAngle * RAD_PER_DEG);
            }
        }
        const double centerY = state.centerY;
        for (std::size_t path = 0; path < pathCount_; ++path) {
            rowCells_[path] = roundToInt32(centerY - lifts_[path]);
        }
        const auto [lowest, highest] = std::minmax_element(rowCells_, rowCells_ + pathCount_);
        fitsGrid_ = pathCount_ == 0 || (insideGrid(*lowest) && insideGrid(*highest));
        // From here on a path's row is kept as the index of its first cell.
        for (std::size_t path = 0; path < pathCount_; ++path) {
            rowCells_[path] *= GRID_SIZE;
        }
        fitsGrid_ = fitsGrid_ && insideGrid(columns_[0]) && insideGrid(columns_[rowCount - 1]) &&
                    insideGrid(state.centerY - (radius_ - 1)) &&
                    insideGrid(state.centerY + (radius_ - 1));
    }

    // Whether every cell the squeeze would read or write lies in the grids.
    // The selection only accepts circles inside the guide disc, for which it
    // always does; anything else is refused rather than written past the grids.
    bool fitsGrid() const { return fitsGrid_; }

    int radius() const { return radius_; }
    double stretch() const { return stretch_; }
    int halfWidthAt(int dy) const { return halfWidths_[rowIndex(dy)]; }
    // The first path of row dy; the path of (dx, dy) lies |dx| further on.
    std::size_t rowStart(int dy) const { return rowStarts_[rowIndex(dy)]; }

    // The tables as plain pointers, for the passes over a quadrant: rhos by
    // |dx|, columns by dx (negative dx included); angles, lifts and the
    // grid index of the destination row's first cell by path.
    const double* rhos() const { return rhos_; }
    const std::int32_t* columnsByDx() const { return columns_ + (radius_ - 1); }
    const double* angles() const { return angles_; }
    const double* lifts() const { return lifts_; }
    const std::int32_t* rowCells() const { return rowCells_; }

private:
    std::size_t rowIndex(int dy) const { return static_cast<std::size_t>(dy + radius_ - 1); }

    int radius_;
    double stretch_;
    std::int16_t* halfWidths_ = nullptr; // w(dy), by dy + r - 1
    std::size_t* rowStarts_ = nullptr;   // first path of row dy, by dy + r - 1
    double* rhos_ = nullptr;             // rho, by |dx|
    std::int32_t* columns_ = nullptr;    // round(centerX + dx), by dx + r - 1
    double* angles_ = nullptr;           // elevation in degrees before the turn, by path
    double* lifts_ = nullptr;            // upward offset after the turn by k degrees, by path
    std::int32_t* rowCells_ = nullptr;   // round(centerY - lift) * GRID_SIZE, by path
    std::size_t pathCount_ = 0;
    bool fitsGrid_ = true;
};

// Makes room in every point table for `count` points. Entries already there
// keep their values: only the first squeezeCount entries are ever read.
void reserveTables(SqueezeTables& tables, std::size_t count) {
    if (tables.squeezeDx.size() < count) {
        tables.squeezeDx.resize(count);
        tables.squeezeDy.resize(count);
        tables.squeezeRho.resize(count);
        tables.squeezeAngle.resize(count);
        tables.squeezeLift.resize(count);
    }
    if (tables.squeezeColor.size() < count) {
        tables.squeezeColor.resize(count);
    }
}

// Whether a squeeze keeps every point table of a quadrant, or only what its
// own passes need (the colors): the tables of a quadrant followed by the
// upper-right one are all overwritten by it, as no quadrant holds more points.
enum class Tables { Kept, Overwritten };

// One quadrant: enumerate, shape, gather all, then write in table order. All
// the quadrant's colors are gathered before any is written, so within a
// quadrant no write changes what another point reads.
void squeezeQuadrant(EngineState& state, const CirclePaths& paths, DiscQuadrant quadrant,
                     Tables tables = Tables::Kept) {
    if (!paths.fitsGrid()) {
        return;
    }
    SqueezeTables& table = state.squeeze;
    const int radius = paths.radius();
    const std::size_t count =
        pointCount(radius, quadrant, [&paths](int dy) { return paths.halfWidthAt(dy); });
    reserveTables(table, count);
    table.squeezeCount = static_cast<std::int32_t>(count);
    if (count == 0) {
        return;
    }

    // Plain pointers from here on: the marks are bytes, and a byte store may
    // alias anything, which would make every table access reload its vector.
    Color* const colors = table.squeezeColor.data();
    const std::int32_t* const columnByDx = paths.columnsByDx();
    const std::int32_t* const rowCells = paths.rowCells();
    Color* const cells = state.workGrid.data();
    std::uint8_t* const marks = state.markGrid.data();
    const int centerY = state.centerY;
    const int firstDy = quadrant.firstDy(radius);
    const int lastDy = quadrant.lastDy(radius);

    // 1 to 3. Gather (rows ascending, within a row columns ascending) from
    // the grid as the earlier quadrants left it.
    std::size_t n = 0;
    for (int dy = firstDy; dy <= lastDy; ++dy) {
        const int w = paths.halfWidthAt(dy);
        const Color* const source = &cells[PixelGrid::index(0, centerY - dy)];
        for (int dx = quadrant.firstDx(w); dx <= quadrant.lastDx(w); ++dx, ++n) {
            colors[n] = source[columnByDx[dx]];
        }
    }

    // 4. Write: the later of two points landing on one pixel wins. A path is
    // found by |dx|, counted down in the left quadrants.
    n = 0;
    for (int dy = firstDy; dy <= lastDy; ++dy) {
        const int w = paths.halfWidthAt(dy);
        const std::int32_t* const rowCellOf = rowCells + paths.rowStart(dy);
        const int firstDx = quadrant.firstDx(w);
        const int lastDx = quadrant.lastDx(w);
        if (quadrant.right) {
            for (int dx = firstDx; dx <= lastDx; ++dx, ++n) {
                const int cell = rowCellOf[dx] + columnByDx[dx];
                cells[cell] = colors[n];
                marks[cell] = 1;
            }
        } else {
            for (int dx = firstDx; dx <= lastDx; ++dx, ++n) {
                const int cell = rowCellOf[-dx] + columnByDx[dx];
                cells[cell] = colors[n];
                marks[cell] = 1;
            }
        }
    }

    if (tables == Tables::Overwritten) {
        return;
    }
    // The tables as the passes leave them: each point's offsets, rho, its
    // angle lowered by k and the lift it was written at.
    std::int16_t* const dxs = table.squeezeDx.data();
    std::int16_t* const dys = table.squeezeDy.data();
    double* const rhos = table.squeezeRho.data();
    double* const angles = table.squeezeAngle.data();
    double* const lifts = table.squeezeLift.data();
    const double* const rhoByDx = paths.rhos();
    const double* const angleOf = paths.angles();
    const double* const liftOf = paths.lifts();
    const double stretch = paths.stretch();
    n = 0;
    for (int dy = firstDy; dy <= lastDy; ++dy) {
        const int w = paths.halfWidthAt(dy);
        const std::size_t rowStart = paths.rowStart(dy);
        for (int dx = quadrant.firstDx(w); dx <= quadrant.lastDx(w); ++dx, ++n) {
            const std::size_t path = rowStart + static_cast<std::size_t>(std::abs(dx));
            dxs[n] = static_cast<std::int16_t>(dx);
            dys[n] = static_cast<std::int16_t>(dy);
            rhos[n] = rhoByDx[std::abs(dx)];
            angles[n] = angleOf[path] - stretch;
            lifts[n] = liftOf[path];
        }
    }
}

// Clears the marks of rows 1 to lastRow, columns 0 to lastColumn. Row 0 is
// left alone: a mark a squeeze sets there stays for good and feeds the gap
// fill of row 1 in every later squeeze.
void clearMarks(MarkGrid& marks, int lastColumn, int lastRow) {
    if (lastColumn < 0) {
        return;
    }
    for (int y = 1; y <= lastRow; ++y) {
        std::memset(&marks.at(0, y), 0, static_cast<std::size_t>(lastColumn) + 1);
    }
}

} // namespace

void ImageEngine::SqueezeCircle() {
    clearUpperVectorState();
    const int lastColumn = lastAreaIndex(surface_.W());
    const int lastRow = lastAreaIndex(surface_.H());
    const CirclePaths paths(state_);
    if (!paths.fitsGrid()) {
        return;
    }

    clearMarks(state_.markGrid, lastColumn, lastRow);
    // The upper-right quadrant, squeezed last, holds as many points as the
    // lower-right one and more than either left one: it rewrites every table
    // entry the others fill, so theirs are not filled at all.
    squeezeQuadrant(state_, paths, LOWER_LEFT, Tables::Overwritten);
    squeezeQuadrant(state_, paths, LOWER_RIGHT, Tables::Overwritten);
    squeezeQuadrant(state_, paths, UPPER_LEFT, Tables::Overwritten);
    squeezeQuadrant(state_, paths, UPPER_RIGHT);

    // The stretched upper half leaves one-row holes; close them from above.
    // This covers the whole area, not only the circle.
    fillOneRowGaps(state_.workGrid, state_.markGrid, lastColumn, lastRow);
}

void ImageEngine::SqueezeLowerLeft() {
    squeezeQuadrant(state_, CirclePaths(state_), LOWER_LEFT);
}
void ImageEngine::SqueezeLowerRight() {
    squeezeQuadrant(state_, CirclePaths(state_), LOWER_RIGHT);
}
void ImageEngine::SqueezeUpperLeft() {
    squeezeQuadrant(state_, CirclePaths(state_), UPPER_LEFT);
}
void ImageEngine::SqueezeUpperRight() {
    squeezeQuadrant(state_, CirclePaths(state_), UPPER_RIGHT);
}

void ImageEngine::PaintCircle() {
    clearUpperVectorState();
    const int radius = std::max<int>(state_.circleRadius, 0);
    const double centerX = state_.shownCenterX;
    const int centerY = state_.shownCenterY;
    const PixelGrid& grid = state_.workGrid;

    if (radius == 0) {
        return;
    }

    // The grid column of each column offset a: round(shownCenterX + a).
    const auto offsetCount = static_cast<std::size_t>(2 * radius - 1);
    std::int32_t* const columns = state_.scratch.painting.columns.reserve(offsetCount);
    for (int a = 1 - radius; a <= radius - 1; ++a) {
        columns[a + radius - 1] = roundToInt32(centerX + a);
    }
    // As for the squeeze: a disc reaching past the grid is not painted.
    if (!insideGrid(columns[0]) || !insideGrid(columns[offsetCount - 1]) ||
        !insideGrid(centerY - (radius - 1)) || !insideGrid(centerY + (radius - 1))) {
        return;
    }

    // Each quadrant's part of a row goes to the surface as one run, pixel a
    // at shownCenterX + a: the surface rounds each position as it rounds a
    // single pixel's.
    Color* const run = state_.scratch.painting.row.reserve(offsetCount);
    for (const DiscQuadrant quadrant : QUADRANT_ORDER) {
        for (int i = quadrant.firstDy(radius); i <= quadrant.lastDy(radius); ++i) {
            const int w = halfWidth(radius, i);
            const int row = centerY - i;
            const int first = quadrant.firstDx(w);
            const int count = quadrant.rowLength(w);
            if (count <= 0) {
                continue;
            }
            const Color* const cells = &grid.at(0, row);
            for (int n = 0; n < count; ++n) {
                run[n] = cells[columns[first + n + radius - 1]];
            }
            surface_.writeRun(centerX, first, row, run, count);
        }
    }
}

} // namespace vorunda
