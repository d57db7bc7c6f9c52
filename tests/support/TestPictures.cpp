/*
 * Builds the QImage test pictures in Format_RGB32, one pixel at a time.
 */
#include "tests/support/TestPictures.h"

#include "tests/support/DistinctPicture.h"
#include "tests/support/PictureConversions.h"

namespace vorunda::test {

QImage distinctPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // In Format_RGB32 each pixel is one QRgb, so the scan line can be written as an array of
        // them.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = rgbOf(distinctColor(x, y));
        }
    }
    return picture;
}

QImage channelMixedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Between horizontal neighbours red, green and blue change by 37, 13 and 101 modulo
            // 256, and between vertical ones by 11, 71 and 29; pixel (1, 0) is (37, 18, 110).
            picture.setPixel(x, y,
                             qRgb((x * 37 + y * 11) & 0xFF, (x * 13 + y * 71 + 5) & 0xFF,
                                  (x * 101 + y * 29 + 9) & 0xFF));
        }
    }
    return picture;
}

} // namespace vorunda::test
