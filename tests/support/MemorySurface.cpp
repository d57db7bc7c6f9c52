/*
 * Keeps the pixels row by row in one vector, at index y * width + x, and clips every rounded read
 * and write to the area.
 */
#include "tests/support/MemorySurface.h"

#include "engine/Rounding.h"

namespace vorunda {

MemorySurface::MemorySurface(int width, int height, Color background)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

Color MemorySurface::readPixel(float x, float y) const {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (column < 0 || row < 0 || column >= width_ || row >= height_) {
        return NO_COLOR;
    }
    return at(column, row);
}

void MemorySurface::writePixel(float x, float y, Color color) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    // A write outside the area is dropped without notice, as a read there gives NO_COLOR.
    if (column < 0 || row < 0 || column >= width_ || row >= height_) {
        return;
    }
    at(column, row) = color;
}

} // namespace vorunda
