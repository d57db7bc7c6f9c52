#include "ui/PreviewLayer.h"

#include "engine/Rounding.h"
#include "ui/ImagePixels.h"

namespace vorunda {

void PreviewLayer::fit(QSize size) {
    if (image_.size() != size || image_.format() != QImage::Format_RGB32) {
        image_ = QImage(size, QImage::Format_RGB32);
    }
}

Color PreviewLayer::readPixel(float x, float y) const {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (!image_.valid(column, row)) {
        return NO_COLOR;
    }
    return fromRgb(image_.pixel(column, row));
}

void PreviewLayer::writePixel(float x, float y, Color color) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (image_.valid(column, row)) {
        image_.setPixel(column, row, toRgb(color));
    }
}

void PreviewLayer::readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const {
    readImageBlock(image_, block, colors, stride);
}

void PreviewLayer::writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) {
    writeImageBlock(image_, block, colors, stride);
}

void PreviewLayer::writeRun(double originX, int firstOffset, int y, const Color* colors,
                            int count) {
    if (y >= 0 && y < image_.height() && count > 0) {
        writeImageRun(image_, originX, firstOffset, y, colors, count);
    }
}

void PreviewLayer::moveBlock(PixelBlock from, int toX, int toY) {
    moveImageBlock(image_, from, toX, toY);
}

} // namespace vorunda
