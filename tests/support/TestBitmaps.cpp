#include "tests/support/TestBitmaps.h"

#include <QDataStream>
#include <QIODevice>

namespace vorunda::test {

namespace {

// The fields of the file header and the 40-byte information header that
// differ from one bitmap to the next.
struct BitmapHeaders {
    int width;
    int height;             // negative: the rows are stored from the top
    quint32 fileSize;       // 0 where the file does not tell
    quint32 pixelsPerMetre; // both resolutions; 0 where the file does not tell
};

// The 54 bytes of both headers of a 24-bit bitmap without compression: the
// file header ("BM", file size, two reserved words, the offset of the pixels)
// and the information header (its size, width, height, one plane, 24 bits a
// pixel, no compression, the size of the pixels, the resolutions, no color
// table).
void writeHeaders(QDataStream& out, const BitmapHeaders& headers) {
    constexpr quint32 HEADERS_SIZE = 14 + 40;
    const quint32 rowSize = (quint32(headers.width) * 3 + 3) / 4 * 4;
    const quint32 rows = quint32(headers.height < 0 ? -qint64(headers.height) : headers.height);
    out.writeRawData("BM", 2);
    out << headers.fileSize << quint16(0) << quint16(0) << HEADERS_SIZE;
    out << quint32(40) << qint32(headers.width) << qint32(headers.height) << quint16(1)
        << quint16(24) << quint32(0) << quint32(rowSize * rows) << headers.pixelsPerMetre
        << headers.pixelsPerMetre << quint32(0) << quint32(0);
}

} // namespace

QByteArray bitmapBytes(const QImage& picture, bool topDown) {
    const int width = picture.width();
    const int height = picture.height();
    const int rowSize = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    writeHeaders(out, {width, topDown ? -height : height, quint32(54 + rowSize * height), 3780});
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel));
        }
        for (int pad = width * 3; pad < rowSize; ++pad) {
            out << quint8(0);
        }
    }
    return bytes;
}

QByteArray bitmapHeaderClaiming(int width, int height) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    writeHeaders(out, {width, height, 0, 0});
    return bytes;
}

} // namespace vorunda::test
