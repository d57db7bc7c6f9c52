/*
 * Builds the fixed Japanese sentences a failed picture read reports, each as a fresh QString. It
 * also builds the failed-read result that carries one of them, and converts a decoded picture to a
 * format fit for drawing.
 */
#include "reader/Refusals.h"

#include "reader/PictureReader.h"

namespace vorunda::refusal {

QString cutShort() {
    return QStringLiteral("ファイルが途中で切れています。");
}

QString notAPicture() {
    return QStringLiteral("画像ファイルとして読み取れません。");
}

QString sizeUnreadable() {
    return QStringLiteral("画像の大きさを読み取れません。");
}

QString noRoom() {
    return QStringLiteral("画像を表示する場所がありません。");
}

QString dataUnreadable() {
    return QStringLiteral("画像データを読み取れません。");
}

QString stopped() {
    return QStringLiteral("読み込みを取り消しました。");
}

QString outOfMemory() {
    return QStringLiteral("メモリが足りないため、画像を読み込めません。");
}

// Each arg call fills the lowest placeholder left, so width 640 and height 480 read as 640 × 480.
QString tooLarge(std::int64_t width, std::int64_t height) {
    return QStringLiteral("画像が大きすぎます（%1 × %2 ピクセル）。").arg(width).arg(height);
}

QString fileTooLarge(std::uint64_t bytes) {
    return QStringLiteral("ファイルが大きすぎます（%1 バイト、上限 %2 バイト）。")
        .arg(bytes)
        .arg(MAX_PICTURE_FILE_BYTES);
}

// An empty reason leaves the sentence bare; any other reason follows it in full-width parentheses.
QString withReason(const QString& sentence, const QString& reason) {
    return reason.isEmpty() ? sentence : QStringLiteral("%1（%2）").arg(sentence, reason);
}

} // namespace vorunda::refusal

namespace vorunda {

PictureRead refused(const QString& reason) {
    return PictureRead{QImage(), reason};
}

QImage forDrawing(const QImage& picture) {
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

} // namespace vorunda
