#pragma once

#include "PixelGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorunda {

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
// nothing. None of it carries meaning from one call to the next. Each
// operation has its own tables, as no call of one runs inside another.
struct EngineScratch {
    // RotateDisc: each offset's products with cos and sin and each row's
    // half-width; one row's coordinates before and after rounding; the color
    // and destination cell of every point of the four tables, in table order;
    // the marks of one call.
    struct Rotation {
        ReusedTable<double> cos;
        ReusedTable<double> sin;
        ReusedTable<std::int16_t> halfWidths;
        ReusedTable<Color> colors;
        ReusedTable<std::int32_t> cells;
        MarkGrid marks;
    } rotation;

    // SqueezeCircle: the shape of one circle by row and by column offset, and
    // the path of each of its points (shared by dx and -dx): the angle, the
    // lift and the destination row.
    struct Squeeze {
        ReusedTable<std::int16_t> halfWidths;
        ReusedTable<std::size_t> rowStarts;
        ReusedTable<double> rhos;
        ReusedTable<double> rhoSquares;
        ReusedTable<std::int32_t> columns;
        ReusedTable<double> pathAngles;
        ReusedTable<double> pathLifts;
        ReusedTable<std::int32_t> pathRowCells;
    } squeeze;

    // PaintCircle: the grid column of each column offset, and one row of colors.
    struct Painting {
        ReusedTable<std::int32_t> columns;
        ReusedTable<Color> row;
    } painting;
};

} // namespace vorunda
