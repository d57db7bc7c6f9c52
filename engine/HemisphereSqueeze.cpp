#include "Angles.h"
#include "DiscShape.h"
#include "ImageEngine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

namespace vorunda {

namespace {

bool insideGrid(int index) {
    return index >= 0 && index < GRID_SIZE;
}

// The elevation in degrees of the point dy rows above the centre in a column
// whose half-height is rho.
double elevation(double rho, int dy) {
    double t2 = rho * rho - static_cast<double>(dy * dy);
    if (t2 < 0.01) {
        t2 = 0.01;
    }
    const double depth = std::sqrt(t2);
    return std::atan(dy / depth) * DEG_PER_RAD;
}

// What the squeeze works out for the point at (dx, dy): its shape and the row
// it is written to. Both depend on dx only through dx * dx, so the points
// (dx, dy) and (-dx, dy) share one path, worked out once per squeeze, and each
// quadrant copies what its points need.
//
// The row a point gathers from needs no path: the gathered lift,
// rho * sin(angle), equals dy to far less than half a pixel for every point of
// every circle up to r = 150 (a test checks them all), so round(centerY - lift)
// is centerY - dy. And since the write pass replaces every gathered lift in
// squeezeLift before anything reads it, that sine is not taken at all.
// PointPath (EngineScratch.h) holds what is worked out for one point.

// The paths of every point of one circle, for one centre and one k.
class CirclePaths {
public:
    // The tables live in the state's scratch and are filled afresh here.
    explicit CirclePaths(EngineState& state)
        : radius_(std::max<int>(state.circleRadius, 0)), stretch_(state.stretchAmount) {
        if (radius_ == 0) {
            return;
        }
        EngineScratch& scratch = state.scratch;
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
        for (int dx = 0; dx < radius_; ++dx) {
            double t1 = static_cast<double>(radius_ * radius_ - dx * dx);
            if (t1 < 0.01) {
                t1 = 0.01;
            }
            rhos_[static_cast<std::size_t>(dx)] = std::sqrt(t1);
        }

        columns_ = scratch.columns.reserve(rowCount);
        for (int dx = 1 - radius_; dx <= radius_ - 1; ++dx) {
            columns_[static_cast<std::size_t>(dx + radius_ - 1)] = roundToInt32(state.centerX + dx);
        }

        // Separate passes: each libm call then stands apart from the next
        // point's instead of waiting behind the whole chain of the previous one.
        const double centerY = state.centerY;
        // Every path up to pathCount is filled below.
        paths_ = scratch.paths.reserve(pathCount);
        pathCount_ = pathCount;
        // Rows dy and -dy have the same width and depths, and atan is odd bit
        // for bit over every quotient a circle of radius up to 150 can form
        // (a test walks them all): row -dy takes row dy's angles negated, and
        // only half the rows call atan. Row 0 keeps its own +0.
        for (int dy = 0; dy <= radius_ - 1; ++dy) {
            PointPath* const row = paths_ + rowStarts_[rowIndex(dy)];
            PointPath* const mirror = paths_ + rowStarts_[rowIndex(-dy)];
            const int w = halfWidths_[rowIndex(dy)];
            for (int dx = 0; dx < w; ++dx) {
                const double angle = elevation(rhos_[static_cast<std::size_t>(dx)], dy);
                row[dx].angle = angle;
                if (dy != 0) {
                    mirror[dx].angle = -angle;
                }
            }
        }
        forEachPath([&](int dx, int, PointPath& path) {
            const double rho = rhos_[static_cast<std::size_t>(dx)];
            const double turnedAngle = path.angle - stretch_;
            path.destinationLift = rho * std::sin(turnedAngle * RAD_PER_DEG);
        });
        for (PointPath& path : std::span(paths_, pathCount_)) {
            path.destinationRow = roundToInt32(centerY - path.destinationLift);
            fitsGrid_ = fitsGrid_ && insideGrid(path.destinationRow);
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
    std::size_t pathIndex(int dx, int dy) const {
        return rowStarts_[rowIndex(dy)] + static_cast<std::size_t>(std::abs(dx));
    }

    // The same tables as plain pointers, for the passes over a quadrant: rhos
    // by |dx|, columns by dx (negative dx included), paths by pathIndex.
    const double* rhos() const { return rhos_; }
    const std::int32_t* columnsByDx() const { return columns_ + (radius_ - 1); }
    const PointPath* paths() const { return paths_; }

private:
    std::size_t rowIndex(int dy) const { return static_cast<std::size_t>(dy + radius_ - 1); }

    // Calls visit(|dx|, dy, path) for every path, rows ascending, |dx| ascending.
    template <typename Visit> void forEachPath(Visit visit) {
        PointPath* path = paths_;
        for (int dy = 1 - radius_; dy <= radius_ - 1; ++dy) {
            const int w = halfWidths_[rowIndex(dy)];
            for (int dx = 0; dx < w; ++dx, ++path) {
                visit(dx, dy, *path);
            }
        }
    }

    int radius_;
    double stretch_;
    std::int16_t* halfWidths_ = nullptr; // w(dy), by dy + r - 1
    std::size_t* rowStarts_ = nullptr;   // first path of row dy, by dy + r - 1
    double* rhos_ = nullptr;             // rho, by |dx|
    std::int32_t* columns_ = nullptr;    // round(centerX + dx), by dx + r - 1
    PointPath* paths_ = nullptr;         // by row, then |dx|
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

// One quadrant: enumerate, shape, gather all, then write in table order. All
// the quadrant's colors are gathered before any is written, so within a
// quadrant no write changes what another point reads; enumerating, shaping
// and gathering write nothing to the grid, so they share one pass.
void squeezeQuadrant(EngineState& state, const CirclePaths& paths, DiscQuadrant quadrant) {
    if (!paths.fitsGrid()) {
        return;
    }
    SqueezeTables& tables = state.squeeze;
    const int radius = paths.radius();
    const std::size_t count = pointCount(radius, quadrant);
    reserveTables(tables, count);
    tables.squeezeCount = static_cast<std::int32_t>(count);
    if (count == 0) {
        return;
    }

    // Plain pointers from here on: the marks are bytes, and a byte store may
    // alias anything, which would make every table access reload its vector.
    std::int16_t* const dxs = tables.squeezeDx.data();
    std::int16_t* const dys = tables.squeezeDy.data();
    double* const rhos = tables.squeezeRho.data();
    double* const angles = tables.squeezeAngle.data();
    double* const lifts = tables.squeezeLift.data();
    Color* const colors = tables.squeezeColor.data();
    const double* const rhoByDx = paths.rhos();
    const std::int32_t* const columnByDx = paths.columnsByDx();
    const PointPath* const pathData = paths.paths();
    Color* const cells = state.workGrid.data();
    std::uint8_t* const marks = state.markGrid.data();
    const int centerY = state.centerY;
    std::size_t* const pathIndexes = state.scratch.pathIndexes.reserve(count);

    // 1 to 3. Enumerate (rows ascending, within a row columns ascending),
    // shape, and gather from the grid as the earlier quadrants left it.
    std::size_t n = 0;
    for (int dy = quadrant.firstDy(radius); dy <= quadrant.lastDy(radius); ++dy) {
        const int w = paths.halfWidthAt(dy);
        for (int dx = quadrant.firstDx(w); dx <= quadrant.lastDx(w); ++dx, ++n) {
            const std::size_t pathIndex = paths.pathIndex(dx, dy);
            pathIndexes[n] = pathIndex;
            dxs[n] = static_cast<std::int16_t>(dx);
            dys[n] = static_cast<std::int16_t>(dy);
            rhos[n] = rhoByDx[std::abs(dx)];
            angles[n] = pathData[pathIndex].angle;
            colors[n] = cells[PixelGrid::index(columnByDx[dx], centerY - dy)];
        }
    }

    // 4. Write: the later of two points landing on one pixel wins.
    const double stretch = paths.stretch();
    for (n = 0; n < count; ++n) {
        const PointPath& path = pathData[pathIndexes[n]];
        angles[n] = angles[n] - stretch;
        lifts[n] = path.destinationLift;
        const int cell = PixelGrid::index(columnByDx[dxs[n]], path.destinationRow);
        cells[cell] = colors[n];
        marks[cell] = 1;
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
    const int lastColumn = lastAreaIndex(surface_.W());
    const int lastRow = lastAreaIndex(surface_.H());
    const CirclePaths paths(state_);
    if (!paths.fitsGrid()) {
        return;
    }

    clearMarks(state_.markGrid, lastColumn, lastRow);
    squeezeQuadrant(state_, paths, LOWER_LEFT);
    squeezeQuadrant(state_, paths, LOWER_RIGHT);
    squeezeQuadrant(state_, paths, UPPER_LEFT);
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
    const int radius = std::max<int>(state_.circleRadius, 0);
    const double centerX = state_.shownCenterX;
    const int centerY = state_.shownCenterY;
    const PixelGrid& grid = state_.workGrid;

    if (radius == 0) {
        return;
    }

    // The grid column of each column offset a: round(shownCenterX + a).
    const auto offsetCount = static_cast<std::size_t>(2 * radius - 1);
    std::int32_t* const columns = state_.scratch.paintColumns.reserve(offsetCount);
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
    Color* const run = state_.scratch.paintRow.reserve(offsetCount);
    for (const DiscQuadrant quadrant : {UPPER_RIGHT, UPPER_LEFT, LOWER_RIGHT, LOWER_LEFT}) {
        for (int i = quadrant.firstDy(radius); i <= quadrant.lastDy(radius); ++i) {
            const int w = halfWidth(radius, i);
            const int row = centerY - i;
            const int first = quadrant.firstDx(w);
            const int count = quadrant.lastDx(w) - first + 1;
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
