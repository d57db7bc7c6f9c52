#include "files/PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

namespace vorunda {

namespace {

// The eight signature bytes, then pieces of this size: small enough that a
// test can make a write fail in the middle of the pixels.
constexpr qsizetype PNG_SIGNATURE_SIZE = 8;
constexpr qsizetype PNG_CHUNK_SIZE = 16 * 1024;

} // namespace

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        return QByteArray();
    }
    return bytes;
}

SaveOutcome savePngFile(const QImage& image, const QString& path, const ChunkWriter& writeChunk) {
    const QByteArray bytes = encodePng(image);
    if (bytes.isEmpty()) {
        return SaveOutcome{QStringLiteral("画像を PNG に変換できませんでした。")};
    }
    return saveAtomically(path, bytes, PNG_SIGNATURE_SIZE, PNG_CHUNK_SIZE, writeChunk);
}

} // namespace vorunda
