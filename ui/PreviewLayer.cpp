/*
 * Keeps a preview layer's pixels in one RGB32 QImage and hands each surface call to the
 * image-pixel helpers of ui/ImagePixels.h, so the layer reads and writes the way those helpers do.
 */
#include "ui/PreviewLayer.h"

#include "ui/ImagePixels.h"

namespace vorunda {

// A new image is made only when the size or the format differs; otherwise the buffer and its old
// pixels are kept as they are.
void PreviewLayer::fit(QSize size) {
    if (image_.size() != size || image_.format() != QImage::Format_RGB32) {
        image_ = QImage(size, QImage::Format_RGB32);
    }
}

Color PreviewLayer::readPixel(float x, float y) const {
    return readImagePixel(image_, x, y);
}

void PreviewLayer::writePixel(float x, float y, Color color) {
    writeImagePixel(image_, x, y, color);
}

void PreviewLayer::readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const {
    readImageBlock(image_, block, colors, stride);
}

void PreviewLayer::writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) {
    writeImageBlock(image_, block, colors, stride);
}

void PreviewLayer::writeRun(double originX, int firstOffset, int y, const Color* colors,
                            int count) {
    // Only a run that lies on a row of the image and has at least one color is passed on; any
    // other writes nothing.
    if (y >= 0 && y < image_.height() && count > 0) {
        writeImageRun(image_, originX, firstOffset, y, colors, count);
    }
}

void PreviewLayer::moveBlock(PixelBlock from, int toX, int toY) {
    moveImageBlock(image_, from, toX, toY);
}

} // namespace vorunda
