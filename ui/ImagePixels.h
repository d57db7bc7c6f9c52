#pragma once

#include "engine/PictureSurface.h"
#include "ui/RgbColor.h"

#include <QImage>
#include <cstddef>

namespace vorunda {

// The picture surface's pixel operations on an opaque RGB32 image whose size
// is the whole area: the picture box's kept image and its preview layers
// share them. Colors and QRgb differ in the places of red and blue and in the
// top byte (ui/RgbColor.h).

// As PictureSurface::readPixel and writePixel, the image's size being the
// area: the nearest pixel, ties to even; nothing outside.
Color readImagePixel(const QImage& image, float x, float y);
void writeImagePixel(QImage& image, float x, float y, Color color);

// As PictureSurface::readBlock and writeBlock, the image's size being the
// area. The writes return whether any pixel was written.
void readImageBlock(const QImage& image, PixelBlock block, Color* colors, std::ptrdiff_t stride);
bool writeImageBlock(QImage& image, PixelBlock block, const Color* colors, std::ptrdiff_t stride);
// As PictureSurface::writeRun for a row y inside the image and count > 0.
void writeImageRun(QImage& image, double originX, int firstOffset, int y, const Color* colors,
                   int count);
// As PictureSurface::moveBlock, moving the image's pixels as they are.
bool moveImageBlock(QImage& image, PixelBlock from, int toX, int toY);

} // namespace vorunda
