#pragma once

#include "PixelGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorunda {

// An entry of the upper-right, upper-left and lower-right rotation tables: the
// turned offsets stay real, and the destination is rounded from R plus the
// offset.
struct TurnedPoint {
    std::int16_t dx;
    std::int16_t dy;
    Color color;
    double turnedDx;
    double turnedDy;
};

// An entry of the lower-left rotation table: the color is held as a real and
// the turned offsets are rounded as they are computed, so R is added to whole
// numbers. With an odd R the two ways part where a turned offset is an exact
// half.
struct RoundedTurnedPoint {
    std::int16_t dx;
    std::int16_t dy;
    double color;
    std::int16_t turnedDx;
    std::int16_t turnedDy;
};

// What the squeeze works out for the point at (dx, dy) of a circle: its shape
// and the row it is written to.
struct PointPath {
    double angle;           // elevation in degrees, before the turn
    double destinationLift; // upward offset after the turn by k degrees
    std::int32_t destinationRow;
};

// Storage that an operation fills afresh on every call but keeps from call to
// call: it grows to the largest size ever asked for and never shrinks, so once
// the largest circle has been worked on no later call allocates or touches a
// new page. What a call reads it has written in the same call.
template <typename Entry> class ReusedTable {
public:
    // Room for `count` entries, holding whatever earlier calls left.
    Entry* reserve(std::size_t count) {
        if (entries_.size() < count) {
            entries_.resize(count);
        }
        return entries_.data();
    }

private:
    std::vector<Entry> entries_;
};

// The engine's work space, owned with its state so that a click allocates
// nothing. None of it carries meaning from one call to the next.
struct EngineScratch {
    // RotateDisc: the four quadrant tables and the marks of one call.
    ReusedTable<TurnedPoint> upperRight;
    ReusedTable<TurnedPoint> upperLeft;
    ReusedTable<TurnedPoint> lowerRight;
    ReusedTable<RoundedTurnedPoint> lowerLeft;
    MarkGrid turnMarks;

    // The squeeze: the paths of one circle and the path of each table entry.
    ReusedTable<std::int16_t> halfWidths;
    ReusedTable<std::size_t> rowStarts;
    ReusedTable<double> rhos;
    ReusedTable<std::int32_t> columns;
    ReusedTable<PointPath> paths;
    ReusedTable<std::size_t> pathIndexes;

    // PaintCircle: the grid column of each column offset, and one row of colors.
    ReusedTable<std::int32_t> paintColumns;
    ReusedTable<Color> paintRow;
};

} // namespace vorunda
