#include "files/BitmapWriter.h"

#include "reader/BitmapFormat.h"

#include <QtEndian>
#include <algorithm>

namespace vorunda {

namespace {

using bitmap::FILE_HEADER_SIZE;
using bitmap::INFO_HEADER_SIZE;
constexpr int BITS_PER_PIXEL = 24;
// 96 dots per inch, the screen resolution at which a pixel is 15 twips.
constexpr int PIXELS_PER_METRE = 3780;

// Little-endian fields written into the bytes at `out`, which advances.
void putUint16(char*& out, quint16 value) {
    qToLittleEndian(value, out);
    out += sizeof value;
}

void putUint32(char*& out, quint32 value) {
    qToLittleEndian(value, out);
    out += sizeof value;
}

qsizetype paddedRowSize(int width) {
    return (qsizetype(width) * 3 + 3) / 4 * 4;
}

} // namespace

QByteArray encodeBitmap24(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    const qsizetype rowSize = paddedRowSize(width);
    const qsizetype dataSize = rowSize * height;
    const qsizetype dataOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;

    // Every byte is written below, the row padding included.
    QByteArray bytes(dataOffset + dataSize, Qt::Uninitialized);
    char* out = bytes.data();

    // BITMAPFILEHEADER
    *out++ = 'B';
    *out++ = 'M';
    putUint32(out, quint32(dataOffset + dataSize));
    putUint16(out, 0);
    putUint16(out, 0);
    putUint32(out, quint32(dataOffset));

    // BITMAPINFOHEADER; a positive height means the rows run bottom-up.
    putUint32(out, quint32(INFO_HEADER_SIZE));
    putUint32(out, quint32(width));
    putUint32(out, quint32(height));
    putUint16(out, 1); // planes
    putUint16(out, BITS_PER_PIXEL);
    putUint32(out, bitmap::UNCOMPRESSED);
    putUint32(out, quint32(dataSize));
    putUint32(out, PIXELS_PER_METRE);
    putUint32(out, PIXELS_PER_METRE);
    putUint32(out, 0); // no palette
    putUint32(out, 0); // every color important

    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        char* row = out;
        for (int x = 0; x < width; ++x) {
            row[0] = char(qBlue(line[x]));
            row[1] = char(qGreen(line[x]));
            row[2] = char(qRed(line[x]));
            row += 3;
        }
        std::fill(row, out + rowSize, '\0');
        out += rowSize;
    }
    return bytes;
}

SaveOutcome saveBitmapFile(const QImage& image, const QString& path,
                           const ChunkWriter& writeChunk) {
    // The headers, then one row at a time.
    return saveAtomically(path, encodeBitmap24(image), FILE_HEADER_SIZE + INFO_HEADER_SIZE,
                          paddedRowSize(image.width()), writeChunk);
}

} // namespace vorunda
