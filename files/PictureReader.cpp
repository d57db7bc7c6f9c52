#include "files/PictureReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <climits>
#include <optional>

namespace vorunda {

namespace {

// The fields of a Windows bitmap's headers that Qt's bitmap decoder does not
// check as we need: the size, and the length the pixel rows need.
struct BitmapLayout {
    QSize size;              // rows counted the same for bottom-up and top-down files
    qint64 neededFileLength; // 0 for compressed rows, whose length the header does not give
};

quint32 littleEndian32(const QByteArray& bytes, int at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

std::optional<BitmapLayout> bitmapLayout(const QString& path) {
    constexpr int HEADERS_SIZE = 14 + 40;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray header = file.read(HEADERS_SIZE);
    if (header.size() < HEADERS_SIZE || !header.startsWith("BM") ||
        littleEndian32(header, 14) < 40) {
        return std::nullopt;
    }
    const quint32 pixelOffset = littleEndian32(header, 10);
    const qint64 width = qint32(littleEndian32(header, 18));
    // A negative height marks rows stored from the top.
    const qint64 height = qAbs(qint64(qint32(littleEndian32(header, 22))));
    const int bitsPerPixel = quint8(header[28]) | (quint8(header[29]) << 8);
    const quint32 compression = littleEndian32(header, 30);
    if (width <= 0 || width > INT_MAX || height > INT_MAX) {
        return std::nullopt;
    }
    constexpr quint32 UNCOMPRESSED = 0;
    constexpr quint32 BIT_FIELDS = 3;
    qint64 neededFileLength = 0;
    if (compression == UNCOMPRESSED || compression == BIT_FIELDS) {
        const qint64 rowSize = (width * bitsPerPixel + 31) / 32 * 4;
        neededFileLength = qint64(pixelOffset) + rowSize * height;
    }
    return BitmapLayout{QSize(int(width), int(height)), neededFileLength};
}

PictureRead refused(const QString& reason) {
    return PictureRead{QImage(), reason};
}

// The Japanese sentence, followed by Qt's reason where it has one.
QString withQtReason(const QString& sentence, const QImageReader& reader) {
    const QString qtReason = reader.errorString();
    if (qtReason.isEmpty() || reader.error() == QImageReader::UnknownError) {
        return sentence;
    }
    return QStringLiteral("%1（%2）").arg(sentence, qtReason);
}

} // namespace

PictureRead readPicture(const QString& path, QSize box) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return refused(QStringLiteral("ファイルが見つかりません。"));
    }
    if (info.isDir()) {
        return refused(QStringLiteral("フォルダーは画像として開けません。"));
    }
    if (!info.isReadable()) {
        return refused(QStringLiteral("ファイルを読み取る権限がありません。"));
    }

    QImageReader::setAllocationLimit(PICTURE_ALLOCATION_LIMIT_MB);
    QImageReader reader(path);
    // The content decides the format, not the name: a picture saved under a
    // wrong extension still opens.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return refused(withQtReason(QStringLiteral("画像ファイルとして読み取れません。"), reader));
    }

    // Qt gives no size for a bitmap stored top-down (negative height), and its
    // bitmap decoder stops quietly at the end of a file cut short in its rows,
    // leaving the missing rows as whatever the memory held: for bitmaps the
    // headers are read here too.
    const std::optional<BitmapLayout> layout = bitmapLayout(path);
    const QSize declared = layout ? layout->size : reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
        return refused(withQtReason(QStringLiteral("画像の大きさを読み取れません。"), reader));
    }
    if (declared.width() > MAX_PICTURE_SIDE || declared.height() > MAX_PICTURE_SIDE ||
        qint64(declared.width()) * declared.height() > MAX_PICTURE_PIXELS) {
        return refused(QStringLiteral("画像が大きすぎます（%1 × %2 ピクセル）。")
                           .arg(declared.width())
                           .arg(declared.height()));
    }
    if (layout && info.size() < layout->neededFileLength) {
        return refused(QStringLiteral("ファイルが途中で切れています。"));
    }

    // Only the part of the picture inside the box is ever shown or captured.
    const QRect shown = QRect(QPoint(0, 0), declared).intersected(QRect(QPoint(0, 0), box));
    if (shown.isEmpty()) {
        return refused(QStringLiteral("画像を表示する場所がありません。"));
    }
    reader.setClipRect(shown);

    QImage picture = reader.read();
    if (picture.isNull()) {
        return refused(withQtReason(QStringLiteral("画像データを読み取れません。"), reader));
    }
    // A decoder that ignores the clip gives the whole picture.
    if (picture.size() != shown.size()) {
        picture = picture.copy(shown);
    }
    return PictureRead{picture, QString()};
}

} // namespace vorunda
