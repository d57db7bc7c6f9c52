#include "DiscShape.h"

#include <bit>
#include <cstring>

namespace vorunda {

namespace {

constexpr std::uint64_t LOW_SEVEN_BITS = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

std::uint64_t eightMarks(const std::uint8_t* marks) {
    std::uint64_t word;
    std::memcpy(&word, marks, sizeof word);
    return word;
}

// The top bit of each byte of the word that is not 0, and no other bit.
std::uint64_t nonZeroBytes(std::uint64_t word) {
    return (((word & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | word) & HIGH_BITS;
}

// Which of the eight cells loaded into a word the byte holding `bit` is.
int cellOfBit(int bit) {
    return std::endian::native == std::endian::little ? bit / 8 : 7 - bit / 8;
}

} // namespace

void fillOneRowGaps(PixelGrid& grid, const MarkGrid& marks, int lastColumn, int lastRow) {
    for (int y = 1; y <= lastRow; ++y) {
        const std::uint8_t* marksAbove = &marks.at(0, y - 1);
        const std::uint8_t* rowMarks = &marks.at(0, y);
        const Color* colorsAbove = &grid.at(0, y - 1);
        Color* rowColors = &grid.at(0, y);
        int x = 0;
        // Eight cells at a time: the holes are the unmarked cells under a
        // marked one, one top bit each. Away from the
        // discs and inside them there are none.
        for (; x + 7 <= lastColumn; x += 8) {
            std::uint64_t holes =
                nonZeroBytes(eightMarks(marksAbove + x)) & ~nonZeroBytes(eightMarks(rowMarks + x));
            while (holes != 0) {
                const int i = x + cellOfBit(std::countr_zero(holes));
                rowColors[i] = colorsAbove[i];
                holes &= holes - 1;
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
