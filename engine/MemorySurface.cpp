#include "MemorySurface.h"

#include "Rounding.h"

namespace vorunda {

namespace {

// The pixel a coordinate addresses: the nearest whole number, an exact half to
// the even neighbour. Most coordinates are whole already and need no rounding.
std::int32_t pixelOf(float coordinate) {
    if (coordinate >= 0.0f && coordinate < 65536.0f) {
        const auto whole = static_cast<std::int32_t>(coordinate);
        if (static_cast<float>(whole) == coordinate) {
            return whole;
        }
    }
    return roundToInt32(coordinate);
}

} // namespace

MemorySurface::MemorySurface(int width, int height, Color background)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

Color MemorySurface::readPixel(float x, float y) const {
    const std::int32_t column = pixelOf(x);
    const std::int32_t row = pixelOf(y);
    if (column < 0 || row < 0 || column >= width_ || row >= height_) {
        return NO_COLOR;
    }
    return at(column, row);
}

void MemorySurface::writePixel(float x, float y, Color color) {
    const std::int32_t column = pixelOf(x);
    const std::int32_t row = pixelOf(y);
    if (column < 0 || row < 0 || column >= width_ || row >= height_) {
        return;
    }
    at(column, row) = color;
}

} // namespace vorunda
