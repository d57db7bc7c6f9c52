#include "Angles.h"
#include "DiscShape.h"
#include "ImageEngine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace vorunda {

namespace {

bool insideGrid(int index) {
    return index >= 0 && index < GRID_SIZE;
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
struct PointPath {
    double angle;           // elevation in degrees, before the turn
    double destinationLift; // upward offset after the turn by k degrees
    std::int32_t destinationRow;
};

// The paths of every point of one circle, for one centre and one k.
class CirclePaths {
public:
    explicit CirclePaths(const EngineState& state)
        : radius_(std::max<int>(state.circleRadius, 0)), stretch_(state.stretchAmount) {
        if (radius_ == 0) {
            return;
        }
        const int rowCount = 2 * radius_ - 1;
        halfWidths_.resize(static_cast<std::size_t>(rowCount));
        rowStarts_.resize(static_cast<std::size_t>(rowCount));
        std::size_t pathCount = 0;
        for (int dy = 1 - radius_; dy <= radius_ - 1; ++dy) {
            const std::size_t row = rowIndex(dy);
            halfWidths_[row] = halfWidth(radius_, dy);
            rowStarts_[row] = pathCount;
            pathCount += static_cast<std::size_t>(halfWidths_[row]);
        }

        // rho: half-height of the circle in the column at offset dx.
        rhos_.resize(static_cast<std::size_t>(radius_));
        for (int dx = 0; dx < radius_; ++dx) {
            double t1 = static_cast<double>(radius_ * radius_ - dx * dx);
            if (t1 < 0.01) {
                t1 = 0.01;
            }
            rhos_[static_cast<std::size_t>(dx)] = std::sqrt(t1);
        }

        columns_.resize(static_cast<std::size_t>(rowCount));
        for (int dx = 1 - radius_; dx <= radius_ - 1; ++dx) {
            columns_[static_cast<std::size_t>(dx + radius_ - 1)] = roundToInt32(state.centerX + dx);
        }

        // Separate passes: each libm call then stands apart from the next
        // point's instead of waiting behind the whole chain of the previous one.
        const double centerY = state.centerY;
        // Every path is filled below; no need to clear them first.
        paths_ = std::make_unique_for_overwrite<PointPath[]>(pathCount);
        pathCount_ = pathCount;
        forEachPath([&](int dx, int dy, PointPath& path) {
            const double rho = rhos_[static_cast<std::size_t>(dx)];
            double t2 = rho * rho - static_cast<double>(dy * dy);
            if (t2 < 0.01) {
                t2 = 0.01;
            }
            const double depth = std::sqrt(t2);
            path.angle = std::atan(dy / depth) * DEG_PER_RAD;
        });
        forEachPath([&](int dx, int, PointPath& path) {
            const double rho = rhos_[static_cast<std::size_t>(dx)];
            const double turnedAngle = path.angle - stretch_;
            path.destinationLift = rho * std::sin(turnedAngle * RAD_PER_DEG);
        });
        for (PointPath& path : std::span(paths_.get(), pathCount_)) {
            path.destinationRow = roundToInt32(centerY - path.destinationLift);
            fitsGrid_ = fitsGrid_ && insideGrid(path.destinationRow);
        }
        fitsGrid_ = fitsGrid_ && insideGrid(columns_.front()) && insideGrid(columns_.back()) &&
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
    const double* rhos() const { return rhos_.data(); }
    const std::int32_t* columnsByDx() const { return columns_.data() + (radius_ - 1); }
    const PointPath* paths() const { return paths_.get(); }

private:
    std::size_t rowIndex(int dy) const { return static_cast<std::size_t>(dy + radius_ - 1); }

    // Calls visit(|dx|, dy, path) for every path, rows ascending, |dx| ascending.
    template <typename Visit> void forEachPath(Visit visit) {
        PointPath* path = paths_.get();
        for (int dy = 1 - radius_; dy <= radius_ - 1; ++dy) {
            const int w = halfWidths_[rowIndex(dy)];
            for (int dx = 0; dx < w; ++dx, ++path) {
                visit(dx, dy, *path);
            }
        }
    }

    int radius_;
    double stretch_;
    std::vector<std::int16_t> halfWidths_; // w(dy), by dy + r - 1
    std::vector<std::size_t> rowStarts_;   // first path of row dy, by dy + r - 1
    std::vector<double> rhos_;             // rho, by |dx|
    std::vector<std::int32_t> columns_;    // round(centerX + dx), by dx + r - 1
    std::unique_ptr<PointPath[]> paths_;   // by row, then |dx|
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
    const auto pathIndexes = std::make_unique_for_overwrite<std::size_t[]>(count);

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
    std::vector<std::int32_t> columns(static_cast<std::size_t>(2 * radius - 1));
    for (int a = 1 - radius; a <= radius - 1; ++a) {
        columns[static_cast<std::size_t>(a + radius - 1)] = roundToInt32(centerX + a);
    }
    // As for the squeeze: a disc reaching past the grid is not painted.
    if (!insideGrid(columns.front()) || !insideGrid(columns.back()) ||
        !insideGrid(centerY - (radius - 1)) || !insideGrid(centerY + (radius - 1))) {
        return;
    }

    for (const DiscQuadrant quadrant : {UPPER_RIGHT, UPPER_LEFT, LOWER_RIGHT, LOWER_LEFT}) {
        for (int i = quadrant.firstDy(radius); i <= quadrant.lastDy(radius); ++i) {
            const int w = halfWidth(radius, i);
            const int row = centerY - i;
            for (int a = quadrant.firstDx(w); a <= quadrant.lastDx(w); ++a) {
                const Color color = grid.at(columns[static_cast<std::size_t>(a + radius - 1)], row);
                surface_.writePixel(static_cast<float>(centerX + a), static_cast<float>(row),
                                    color);
            }
        }
    }
}

} // namespace vorunda
