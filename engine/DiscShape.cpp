#include "DiscShape.h"

#include <cstring>

namespace vorunda {

namespace {

constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

std::uint64_t eightMarks(const std::uint8_t* marks) {
    std::uint64_t word;
    std::memcpy(&word, marks, sizeof word);
    return word;
}

// True when some byte of the word is 0.
bool hasZeroByte(std::uint64_t word) {
    return ((word - LOW_BITS) & ~word & HIGH_BITS) != 0;
}

} // namespace

std::size_t pointCount(int radius, DiscQuadrant quadrant) {
    std::size_t count = 0;
    for (int dy = quadrant.firstDy(radius); dy <= quadrant.lastDy(radius); ++dy) {
        const int w = halfWidth(radius, dy);
        count +=
            static_cast<std::size_t>(std::max(0, quadrant.lastDx(w) - quadrant.firstDx(w) + 1));
    }
    return count;
}

void fillOneRowGaps(PixelGrid& grid, const MarkGrid& marks, int lastColumn, int lastRow) {
    for (int y = 1; y <= lastRow; ++y) {
        const std::uint8_t* marksAbove = &marks.at(0, y - 1);
        const std::uint8_t* rowMarks = &marks.at(0, y);
        const Color* colorsAbove = &grid.at(0, y - 1);
        Color* rowColors = &grid.at(0, y);
        int x = 0;
        // Eight cells at a time where that settles them: nothing marked above
        // (away from the discs) or everything marked in the row (inside them)
        // leaves no hole.
        for (; x + 7 <= lastColumn; x += 8) {
            const std::uint64_t above = eightMarks(marksAbove + x);
            const std::uint64_t here = eightMarks(rowMarks + x);
            if (above == 0 || !hasZeroByte(here)) {
                continue;
            }
            for (int i = x; i < x + 8; ++i) {
                if (rowMarks[i] == 0 && marksAbove[i] != 0) {
                    rowColors[i] = colorsAbove[i];
                }
            }
        }
        for (; x <= lastColumn; ++x) {
            if (rowMarks[x] == 0 && marksAbove[x] != 0) {
                rowColors[x] = colorsAbove[x];
            }
        }
    }
}

} // namespace vorunda
