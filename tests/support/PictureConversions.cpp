/*
 * Converts between QImage pixels and engine colors, and compares or scans images in engine colors,
 * so every comparison here sees red, green and blue alone.
 */
#include "tests/support/PictureConversions.h"

namespace vorunda::test {

Color colorOf(QRgb rgb) {
    // Alpha is dropped, so two pixels that differ only in it give the same color.
    return makeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QRgb rgbOf(Color color) {
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}

Color colorAt(const QImage& image, int x, int y) {
    return colorOf(image.pixel(x, y));
}

QImage filledImage(int width, int height, Color color) {
    // Format_RGB32, as in toImage, keeps every pixel opaque.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgbOf(color));
    return image;
}

QImage drawnOver(QImage image, const QImage& picture) {
    // Only the overlap is copied: a 3 x 8 picture over a 5 x 5 image replaces columns 0 to 2 of
    // rows 0 to 4, and the rest of the image keeps its pixels.
    for (int y = 0; y < qMin(image.height(), picture.height()); ++y) {
        for (int x = 0; x < qMin(image.width(), picture.width()); ++x) {
            image.setPixel(x, y, picture.pixel(x, y));
        }
    }
    return image;
}

MemorySurface toSurface(const QImage& picture) {
    MemorySurface surface(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            surface.at(x, y) = colorAt(picture, x, y);
        }
    }
    return surface;
}

QImage toImage(const MemorySurface& surface) {
    // W and H are doubles holding whole sizes, so the casts lose nothing.
    const int width = static_cast<int>(surface.W());
    const int height = static_cast<int>(surface.H());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, rgbOf(surface.at(x, y)));
        }
    }
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Compared through colorAt, so images that differ only in alpha count as equal.
            count += colorAt(a, x, y) != colorAt(b, x, y) ? 1 : 0;
        }
    }
    return count;
}

int countColor(const QImage& image, Color color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += colorAt(image, x, y) == color ? 1 : 0;
        }
    }
    return count;
}

} // namespace vorunda::test
