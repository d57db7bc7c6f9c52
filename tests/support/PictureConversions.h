#pragma once

#include "tests/support/MemorySurface.h"

#include <QImage>

namespace vorunda::test {

// Between Qt's pixels and the engine's colors, which keep red in the lowest byte.
Color colorOf(QRgb rgb);
QRgb rgbOf(Color color);

// The engine's color of pixel (x, y) of the image.
Color colorAt(const QImage& image, int x, int y);

// An image of the given size in one color.
QImage filledImage(int width, int height, Color color);

// The image with `picture` drawn over it from the top-left corner, cut off at
// the image's edges.
QImage drawnOver(QImage image, const QImage& picture);

MemorySurface toSurface(const QImage& picture);
QImage toImage(const MemorySurface& surface);

// The number of pixels in which two images of the same size differ; images of
// different sizes differ in every pixel of the first.
int differingPixels(const QImage& a, const QImage& b);

// The number of pixels of the image in the given color.
int countColor(const QImage& image, Color color);

} // namespace vorunda::test
