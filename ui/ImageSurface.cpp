#include "ui/ImageSurface.h"

#include "engine/Rounding.h"
#include "ui/RgbColor.h"

namespace vorunda {

Color ImageSurface::readPixel(float x, float y) const {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (!image_.valid(column, row)) {
        return NO_COLOR;
    }
    return fromRgb(image_.pixel(column, row));
}

void ImageSurface::writePixel(float x, float y, Color color) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (image_.valid(column, row)) {
        image_.setPixel(column, row, toRgb(color));
    }
}

} // namespace vorunda
