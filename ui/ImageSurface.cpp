#include "ui/ImageSurface.h"

#include "ui/ImagePixels.h"

namespace vorunda {

Color ImageSurface::readPixel(float x, float y) const {
    return readImagePixel(image_, x, y);
}

void ImageSurface::writePixel(float x, float y, Color color) {
    writeImagePixel(image_, x, y, color);
}

} // namespace vorunda
