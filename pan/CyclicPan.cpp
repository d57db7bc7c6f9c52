#include "pan/CyclicPan.h"

#include "engine/Rounding.h"

#include <cstddef>
#include <vector>

namespace vorunda {

namespace {

// The saved rows or columns of one click: strip index k (which saved row or
// column, 0 to 100) by position (the column x of a saved row, or the row y of
// a saved column, 0 to 300). Only indices 0 to 30 are ever used.
class StripBuffer {
public:
    static constexpr int STRIPS = 101;
    static constexpr int POSITIONS = 301;

    StripBuffer() : cells_(static_cast<std::size_t>(STRIPS) * POSITIONS, 0) {}

    Color& at(int strip, int position) {
        return cells_[static_cast<std::size_t>(strip) * POSITIONS +
                      static_cast<std::size_t>(position)];
    }

private:
    std::vector<Color> cells_;
};

int widthOf(const PictureSurface& surface) {
    return roundToInt32(surface.W());
}
int heightOf(const PictureSurface& surface) {
    return roundToInt32(surface.H());
}

// Whether a pan can run: along the shift the passes need at least PAN_SHIFT
// rows or columns, and every position they visit (0 to the extent, both ends)
// must fit the strip buffer.
bool canPan(int alongShift, int acrossShift) {
    constexpr int LARGEST = StripBuffer::POSITIONS - 1;
    return alongShift >= PAN_SHIFT && alongShift <= LARGEST && acrossShift >= 0 &&
           acrossShift <= LARGEST;
}

float at(int coordinate) {
    return static_cast<float>(coordinate);
}

} // namespace

void PanUp(PictureSurface& surface) {
    if (!canPan(heightOf(surface), widthOf(surface))) {
        return;
    }
    StripBuffer strip;

    // Save rows 0 .. 29, which leave at the top.
    for (int y = 0; y <= PAN_SHIFT - 1; ++y) {
        for (int x = 0; x <= widthOf(surface); ++x) {
            strip.at(y, x) = surface.readPixel(at(x), at(y));
        }
    }
    // Shift upward, walking from row 0 so every source row is read before it
    // is overwritten. The last row visited, H - 30, reads row H (NO_COLOR);
    // the restore pass covers it.
    for (int y = 0; y <= heightOf(surface) - PAN_SHIFT; ++y) {
        for (int x = 0; x <= widthOf(surface); ++x) {
            surface.writePixel(at(x), at(y), surface.readPixel(at(x), at(y + PAN_SHIFT)));
        }
    }
    // Restore the saved rows at the bottom, H - 30 .. H. Strip index 30 was
    // never filled; it lands on row H, outside the area, without effect.
    for (int y = heightOf(surface) - PAN_SHIFT; y <= heightOf(surface); ++y) {
        const int k = y - (heightOf(surface) - PAN_SHIFT);
        for (int x = 0; x <= widthOf(surface); ++x) {
            surface.writePixel(at(x), at(y), strip.at(k, x));
        }
    }
}

void PanDown(PictureSurface& surface) {
    if (!canPan(heightOf(surface), widthOf(surface))) {
        return;
    }
    StripBuffer strip;

    // Save rows H - 30 .. H, which leave at the bottom (row H reads NO_COLOR
    // into strip index 30, which is never written back).
    for (int y = heightOf(surface) - PAN_SHIFT; y <= heightOf(surface); ++y) {
        const int k = y - (heightOf(surface) - PAN_SHIFT);
        for (int x = 0; x <= widthOf(surface); ++x) {
            strip.at(k, x) = surface.readPixel(at(x), at(y));
        }
    }
    // Shift downward, walking from the bottom back to row 0 so every source
    // row is read before it is overwritten. The first write goes to row H,
    // outside the area, without effect.
    for (int y = heightOf(surface) - PAN_SHIFT; y >= 0; --y) {
        for (int x = 0; x <= widthOf(surface); ++x) {
            surface.writePixel(at(x), at(y + PAN_SHIFT), surface.readPixel(at(x), at(y)));
        }
    }
    // Restore the saved rows at the top, 0 .. 29.
    for (int y = 0; y <= PAN_SHIFT - 1; ++y) {
        for (int x = 0; x <= widthOf(surface); ++x) {
            surface.writePixel(at(x), at(y), strip.at(y, x));
        }
    }
}

void PanLeft(PictureSurface& surface) {
    if (!canPan(widthOf(surface), heightOf(surface))) {
        return;
    }
    StripBuffer strip;

    // Save columns 0 .. 29, which leave at the left.
    for (int x = 0; x <= PAN_SHIFT - 1; ++x) {
        for (int y = 0; y <= heightOf(surface); ++y) {
            strip.at(x, y) = surface.readPixel(at(x), at(y));
        }
    }
    // Shift leftward, walking from column 0; column W - 30 reads column W
    // (NO_COLOR) and is covered by the restore pass.
    for (int x = 0; x <= widthOf(surface) - PAN_SHIFT; ++x) {
        for (int y = 0; y <= heightOf(surface); ++y) {
            surface.writePixel(at(x), at(y), surface.readPixel(at(x + PAN_SHIFT), at(y)));
        }
    }
    // Restore the saved columns at the right, W - 30 .. W; strip index 30
    // lands on column W without effect.
    for (int x = widthOf(surface) - PAN_SHIFT; x <= widthOf(surface); ++x) {
        const int k = x - (widthOf(surface) - PAN_SHIFT);
        for (int y = 0; y <= heightOf(surface); ++y) {
            surface.writePixel(at(x), at(y), strip.at(k, y));
        }
    }
}

void PanRight(PictureSurface& surface) {
    if (!canPan(widthOf(surface), heightOf(surface))) {
        return;
    }
    StripBuffer strip;

    // Save columns W - 30 .. W, which leave at the right.
    for (int x = widthOf(surface) - PAN_SHIFT; x <= widthOf(surface); ++x) {
        const int k = x - (widthOf(surface) - PAN_SHIFT);
        for (int y = 0; y <= heightOf(surface); ++y) {
            strip.at(k, y) = surface.readPixel(at(x), at(y));
        }
    }
    // Shift rightward, walking from the right edge back to column 0.
    for (int x = widthOf(surface) - PAN_SHIFT; x >= 0; --x) {
        for (int y = 0; y <= heightOf(surface); ++y) {
            surface.writePixel(at(x + PAN_SHIFT), at(y), surface.readPixel(at(x), at(y)));
        }
    }
    // Restore the saved columns at the left, 0 .. 29.
    for (int x = 0; x <= PAN_SHIFT - 1; ++x) {
        for (int y = 0; y <= heightOf(surface); ++y) {
            surface.writePixel(at(x), at(y), strip.at(x, y));
        }
    }
}

} // namespace vorunda
