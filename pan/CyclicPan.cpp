#include "pan/CyclicPan.h"

#include "engine/Rounding.h"

#include <array>

namespace vorunda {

namespace {

// Positions along a row or column: 0 to 300, the largest extent plus the row
// or column just outside it that every pass visits.
constexpr int POSITIONS = 301;
// Strip indices 0 to 30: the 30 saved rows or columns and the one beyond.
// Index 30 receives NO_COLOR (PanDown, PanRight) or keeps its 0 (PanUp,
// PanLeft); either way it only ever lands outside the area.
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
// rows or columns, and every position they visit (0 to the extent, both ends)
// must fit the buffers.
bool canPan(int alongShift, int acrossShift) {
    constexpr int LARGEST = POSITIONS - 1;
    return alongShift >= PAN_SHIFT && alongShift <= LARGEST && acrossShift >= 0 &&
           acrossShift <= LARGEST;
}

} // namespace

void PanUp(PictureSurface& surface) {
    const int width = widthOf(surface);
    const int height = heightOf(surface);
    if (!canPan(height, width)) {
        return;
    }
    PanScratch scratch;
    // Save rows 0 .. 29, which leave at the top.
    surface.readBlock({0, 0, width + 1, PAN_SHIFT}, scratch.strip.data(), POSITIONS);
    // Shift upward, walking from row 0 so every source row is read before it
    // is overwritten. The last row visited, H - 30, reads row H (NO_COLOR);
    // the restore pass covers it.
    for (int y = 0; y <= height - PAN_SHIFT; ++y) {
        surface.moveBlock({0, y + PAN_SHIFT, width + 1, 1}, 0, y);
    }
    // Restore the saved rows at the bottom, H - 30 .. H. Strip index 30 was
    // never filled; it lands on row H, outside the area, without effect.
    surface.writeBlock({0, height - PAN_SHIFT, width + 1, STRIPS}, scratch.strip.data(), POSITIONS);
}

void PanDown(PictureSurface& surface) {
    const int width = widthOf(surface);
    const int height = heightOf(surface);
    if (!canPan(height, width)) {
        return;
    }
    PanScratch scratch;
    // Save rows H - 30 .. H, which leave at the bottom (row H reads NO_COLOR
    // into strip index 30, which is never written back).
    surface.readBlock({0, height - PAN_SHIFT, width + 1, STRIPS}, scratch.strip.data(), POSITIONS);
    // Shift downward, walking from the bottom back to row 0 so every source
    // row is read before it is overwritten. The first write goes to row H,
    // outside the area, without effect.
    for (int y = height - PAN_SHIFT; y >= 0; --y) {
        surface.moveBlock({0, y, width + 1, 1}, 0, y + PAN_SHIFT);
    }
    // Restore the saved rows at the top, 0 .. 29.
    surface.writeBlock({0, 0, width + 1, PAN_SHIFT}, scratch.strip.data(), POSITIONS);
}

// The horizontal pans shift row by row: each row's columns move as a whole.
// A column is read before the column shift would overwrite it (its source
// lies 30 columns ahead in the walking direction), so every pixel ends with
// the color the column-by-column walk gives it, the NO_COLOR of column W
// included, which the restore pass then covers.

void PanLeft(PictureSurface& surface) {
    const int width = widthOf(surface);
    const int height = heightOf(surface);
    if (!canPan(width, height)) {
        return;
    }
    PanScratch scratch;
    // Save columns 0 .. 29, which leave at the left.
    surface.readBlock({0, 0, PAN_SHIFT, height + 1}, scratch.strip.data(), STRIPS);
    // Shift leftward: columns 0 .. W - 30 take columns 30 .. W; column W - 30
    // reads column W (NO_COLOR) and is covered by the restore pass.
    for (int y = 0; y <= height; ++y) {
        surface.moveBlock({PAN_SHIFT, y, width - PAN_SHIFT + 1, 1}, 0, y);
    }
    // Restore the saved columns at the right, W - 30 .. W; strip index 30
    // lands on column W without effect.
    surface.writeBlock({width - PAN_SHIFT, 0, STRIPS, height + 1}, scratch.strip.data(), STRIPS);
}

void PanRight(PictureSurface& surface) {
    const int width = widthOf(surface);
    const int height = heightOf(surface);
    if (!canPan(width, height)) {
        return;
    }
    PanScratch scratch;
    // Save columns W - 30 .. W, which leave at the right.
    surface.readBlock({width - PAN_SHIFT, 0, STRIPS, height + 1}, scratch.strip.data(), STRIPS);
    // Shift rightward: columns 30 .. W take columns 0 .. W - 30; the write to
    // column W has no effect.
    for (int y = 0; y <= height; ++y) {
        surface.moveBlock({0, y, width - PAN_SHIFT + 1, 1}, PAN_SHIFT, y);
    }
    // Restore the saved columns at the left, 0 .. 29.
    surface.writeBlock({0, 0, PAN_SHIFT, height + 1}, scratch.strip.data(), STRIPS);
}

} // namespace vorunda
