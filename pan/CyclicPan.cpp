#include "pan/CyclicPan.h"

#include "engine/Rounding.h"

#include <array>
#include <cstddef>

namespace vorunda {

namespace {

// A pan works on lines: the rows of the picture for Up and Down, its columns
// for Left and Right. Lines are numbered along the shift, and each runs across
// it from 0 to the extent across, both ends included.
enum class Axis { Vertical, Horizontal };

// Where the content goes: toward line 0 (Up, Left) or toward the last line
// (Down, Right).
enum class Toward { FirstLine, LastLine };

// Positions along a line: 0 to 300, the largest extent plus the position just
// outside it that every pass visits.
constexpr int POSITIONS = 301;
// Strip indices 0 to 30: the 30 saved lines and the one beyond. Index 30
// receives NO_COLOR (Down, Right) or keeps its 0 (Up, Left); either way it
// only ever lands outside the area.
constexpr int STRIPS = PAN_SHIFT + 1;

// What one click works with, zero-filled when the click begins.
struct PanScratch {
    // The saved rows (strip index by column, STRIPS rows of POSITIONS) or
    // columns (row by strip index, POSITIONS rows of STRIPS).
    std::array<Color, STRIPS * POSITIONS> strip{};
};

int widthOf(const PictureSurface& surface) {
    return roundToInt32(surface.W());
}
int heightOf(const PictureSurface& surface) {
    return roundToInt32(surface.H());
}

// Whether a pan can run: along the shift the passes need at least PAN_SHIFT
// lines, and every position they visit (0 to the extent, both ends) must fit
// the buffers.
bool canPan(int alongShift, int acrossShift) {
    constexpr int LARGEST = POSITIONS - 1;
    return alongShift >= PAN_SHIFT && alongShift <= LARGEST && acrossShift >= 0 &&
           acrossShift <= LARGEST;
}

// Lines first .. first + count - 1, each from position 0 to acrossShift.
PixelBlock linesOf(Axis axis, int first, int count, int acrossShift) {
    return axis == Axis::Vertical ? PixelBlock{0, first, acrossShift + 1, count}
                                  : PixelBlock{first, 0, count, acrossShift + 1};
}

// Moves the block `from` to the block whose top-left pixel is (toX, toY), one
// row at a time. When the destination lies lower, the walk starts at the
// bottom row, otherwise at the top one, so every source row is read before the
// move overwrites it.
//
// The horizontal pans thus shift row by row, each row's segment moving as a
// whole. A column is read before the column shift would overwrite it (its
// source lies 30 columns ahead in the walking direction), so every pixel ends
// with the colour the column-by-column walk gives it, the NO_COLOR of column W
// included, which the restore pass then covers.
void moveRowByRow(PictureSurface& surface, PixelBlock from, int toX, int toY) {
    const bool fromBottom = toY > from.y;
    for (int step = 0; step < from.height; ++step) {
        const int row = fromBottom ? from.height - 1 - step : step;
        surface.moveBlock({from.x, from.y + row, from.width, 1}, toX, toY + row);
    }
}

// One pan: save the 30 lines that leave at one edge into the strip, shift the
// rest by PAN_SHIFT, and restore the saved lines at the other edge.
void panAlong(PictureSurface& surface, Axis axis, Toward toward) {
    const int width = widthOf(surface);
    const int height = heightOf(surface);
    const int alongShift = axis == Axis::Vertical ? height : width;
    const int acrossShift = axis == Axis::Vertical ? width : height;
    if (!canPan(alongShift, acrossShift)) {
        return;
    }
    const bool towardFirst = toward == Toward::FirstLine;
    // The 30 lines that leave at one edge are saved and come back at the other:
    // lines 0 .. 29 at the first edge, and lines extent - 30 .. extent at the
    // last one, the line just outside the area included.
    const PixelBlock firstEdge = linesOf(axis, 0, PAN_SHIFT, acrossShift);
    const PixelBlock lastEdge = linesOf(axis, alongShift - PAN_SHIFT, STRIPS, acrossShift);
    const PixelBlock leaving = towardFirst ? firstEdge : lastEdge;
    const PixelBlock entering = towardFirst ? lastEdge : firstEdge;
    // The shift moves lines 30 .. extent onto 0 .. extent - 30, or back.
    // Toward the first line, line extent - 30 takes the NO_COLOR of line
    // extent, which the restore pass covers; toward the last line, the first
    // write goes to line extent, outside the area, without effect.
    const int shifted = alongShift - PAN_SHIFT + 1;
    const PixelBlock from = linesOf(axis, towardFirst ? PAN_SHIFT : 0, shifted, acrossShift);
    const PixelBlock to = linesOf(axis, towardFirst ? 0 : PAN_SHIFT, shifted, acrossShift);
    // A saved line is one row of the strip for the vertical pans, one column
    // of it for the horizontal ones.
    const std::ptrdiff_t stride = axis == Axis::Vertical ? POSITIONS : STRIPS;

    PanScratch scratch;
    surface.readBlock(leaving, scratch.strip.data(), stride);
    moveRowByRow(surface, from, to.x, to.y);
    surface.writeBlock(entering, scratch.strip.data(), stride);
}

} // namespace

void PanUp(PictureSurface& surface) {
    panAlong(surface, Axis::Vertical, Toward::FirstLine);
}

void PanDown(PictureSurface& surface) {
    panAlong(surface, Axis::Vertical, Toward::LastLine);
}

void PanLeft(PictureSurface& surface) {
    panAlong(surface, Axis::Horizontal, Toward::FirstLine);
}

void PanRight(PictureSurface& surface) {
    panAlong(surface, Axis::Horizontal, Toward::LastLine);
}

void panPicture(PictureSurface& surface, PanDirection direction) {
    switch (direction) {
    case PanDirection::Up:
        PanUp(surface);
        break;
    case PanDirection::Down:
        PanDown(surface);
        break;
    case PanDirection::Left:
        PanLeft(surface);
        break;
    case PanDirection::Right:
        PanRight(surface);
        break;
    }
}

PanDirection opposite(PanDirection direction) {
    switch (direction) {
    case PanDirection::Up:
        return PanDirection::Down;
    case PanDirection::Down:
        return PanDirection::Up;
    case PanDirection::Left:
        return PanDirection::Right;
    case PanDirection::Right:
        return PanDirection::Left;
    }
    return direction;
}

} // namespace vorunda
