#include "files/ClipboardCommands.h"

#include "files/BackgroundRead.h"
#include "files/CommonDialog1.h"
#include "files/PngWriter.h"
#include "reader/PictureReader.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryFile>

namespace vorunda {

namespace {

// Lossless formats first, in the order most programs offer them.
const QStringList PREFERRED_TYPES = {QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                                     QStringLiteral("image/x-bmp")};

const QString NOT_PASTED = QStringLiteral("クリップボードの画像を貼り付けられませんでした。\n%1");

} // namespace

std::optional<QByteArray> pictureBytesOf(const QMimeData& data) {
    QStringList types = PREFERRED_TYPES;
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& offered : data.formats()) {
        if (offered.startsWith(QStringLiteral("image/")) && readable.contains(offered.toLatin1())) {
            types << offered;
        }
    }
    for (const QString& type : types) {
        if (data.hasFormat(type)) {
            QByteArray bytes = data.data(type);
            if (!bytes.isEmpty()) {
                return bytes;
            }
        }
    }
    // A picture put on the clipboard inside this process is kept as an image,
    // with no file bytes: PNG keeps every one of its colors.
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            return encodePng(image);
        }
    }
    return std::nullopt;
}

ClipboardCommands::ClipboardCommands(CommonDialog1& dialog, QWidget& window, ReadWorker& reader)
    : dialog_(dialog), window_(window), readWorker_(reader) {}

void ClipboardCommands::Copy(const QImage& picture) {
    QGuiApplication::clipboard()->setImage(picture);
}

OpenResult ClipboardCommands::Paste(QSize shownArea) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const std::optional<QByteArray> bytes =
        data != nullptr ? pictureBytesOf(*data) : std::optional<QByteArray>();
    if (!bytes) {
        return {OpenResult::Outcome::NoChoice, {}};
    }
    // The bytes go through the very reader Open uses, from a private file
    // that lives for the read: the same checks of size and content, the same
    // refusals. It is dated a minute back, as a file left alone that long:
    // the reader waits for a file changed a moment ago to settle, and this
    // one is complete before the read starts.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("vorunda-paste-XXXXXX")));
    if (!file.open() || file.write(*bytes) != bytes->size() || !file.flush() ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                          QFileDevice::FileModificationTime)) {
        dialog_.warn(&window_, NOT_PASTED.arg(QStringLiteral("一時ファイルに書き込めません。")));
        return {OpenResult::Outcome::NotRead, {}};
    }
    const QString path = file.fileName();
    const std::optional<PictureRead> waited =
        readPictureInBackground(readWorker_, &window_, path, shownArea);
    if (!waited) {
        return {OpenResult::Outcome::NotRead, {}};
    }
    if (!waited->ok()) {
        dialog_.warn(&window_, NOT_PASTED.arg(waited->failure));
        return {OpenResult::Outcome::NotRead, {}};
    }
    return {OpenResult::Outcome::Read, waited->picture};
}

} // namespace vorunda
