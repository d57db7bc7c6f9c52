/*
 * Turns the decoded top-left part of a GIF's first frame into a QImage of the same size, row by
 * row.
 */
#include "reader/GifPicture.h"

#include "reader/GifDecoder.h"

#include <cstring>

namespace vorunda {

QImage gifPicture(const QByteArray& bytes, QSize shown) {
    const DecodedGif gif = decodeGif(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     std::size_t(bytes.size()), shown.width(), shown.height());
    if (gif.problem != GifProblem::None) {
        return QImage();
    }
    // RGB32 needs 0xFF in every pixel's top byte, which decodeGif sets on all colours when the
    // frame has no transparent colour.
    QImage picture(gif.shownWidth, gif.shownHeight,
                   gif.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) {
        return picture;
    }
    const std::size_t rowBytes = std::size_t(gif.shownWidth) * sizeof(std::uint32_t);
    for (int y = 0; y < gif.shownHeight; ++y) {
        std::memcpy(picture.scanLine(y), &gif.pixels[std::size_t(y) * std::size_t(gif.shownWidth)],
                    rowBytes);
    }
    return picture;
}

} // namespace vorunda
