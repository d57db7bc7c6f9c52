#include "files/ClipboardCommands.h"

#include "files/BackgroundRead.h"
#include "files/CommonDialog1.h"
#include "files/PngWriter.h"
#include "files/XClipboardTransfer.h"
#include "reader/PictureLimits.h"
#include "reader/PictureReader.h"
#include "reader/Refusals.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryFile>
#include <functional>
#include <new>

namespace vorunda {

namespace {

// Lossless formats first, in the order most programs offer them.
const QStringList PREFERRED_TYPES = {QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                                     QStringLiteral("image/x-bmp")};

const QString NOT_PASTED = QStringLiteral("クリップボードの画像を貼り付けられませんでした。\n%1");
// Said alone: there is nothing that failed.
const QString NO_PICTURE = QStringLiteral("クリップボードに画像がありません。");
const QString NOT_WRITTEN = QStringLiteral("一時ファイルに書き込めません。");

// The largest picture file the reader could show: a bitmap of the most pixels
// it takes, at 32 bits each, with room for its headers.
constexpr std::uint64_t MOST_PASTED_BYTES = std::uint64_t(MAX_PICTURE_PIXELS) * 4 + (1 << 20);

// Writes the picture's bytes to `file`; says why it could not.
using FillFile = std::function<QString(QFile& file)>;

// The picture whose bytes `fill` writes, through the very reader Open uses,
// from a private file that lives for the read: the same checks of size and
// content, the same refusals. The file is dated a minute back, as a file
// left alone that long: the reader waits for a file changed a moment ago to
// settle, and this one is complete before the read starts. Runs on the
// worker: it owns all it touches.
PictureRead readThroughFile(const FillFile& fill, QSize box,
                            const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop) {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("vorunda-paste-XXXXXX")));
    if (!file.open()) {
        return refused(NOT_WRITTEN);
    }
    const QString failure = fill(file);
    if (!failure.isEmpty()) {
        return refused(failure);
    }
    if (!file.flush() || !file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                           QFileDevice::FileModificationTime)) {
        return refused(NOT_WRITTEN);
    }
    return readPicture(file.fileName(), box, buffers, std::move(stop));
}

QString transferFailure(ClipboardTransfer transfer) {
    switch (transfer) {
    case ClipboardTransfer::Received:
        return QString();
    case ClipboardTransfer::NoPicture:
        return NO_PICTURE;
    case ClipboardTransfer::NoAnswer:
        return QStringLiteral("クリップボードに画像を置いたプログラムが応答しません。");
    case ClipboardTransfer::TooLarge:
        return QStringLiteral("クリップボードの画像が大きすぎます（上限 %1 バイト）。")
            .arg(MOST_PASTED_BYTES);
    case ClipboardTransfer::NoDisplay:
        return QStringLiteral("ディスプレイに接続できません。");
    case ClipboardTransfer::WriteError:
        return NOT_WRITTEN;
    case ClipboardTransfer::Stopped:
        return refusal::stopped();
    }
    return NO_PICTURE;
}

// Another program holds the clipboard of an X display: Qt would ask it on
// the window's own connection, once per format, and wait for each answer
// with the window frozen.
bool anotherProgramHoldsXClipboard() {
    return QGuiApplication::platformName() == QStringLiteral("xcb") &&
           !QGuiApplication::clipboard()->ownsClipboard();
}

// The read of a paste from another program on X, for the worker.
BackgroundJob fromOtherProgram(QSize box) {
    QList<QByteArray> preferred;
    for (const QString& type : PREFERRED_TYPES) {
        preferred << type.toLatin1();
    }
    QList<QByteArray> readable;
    for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
        if (type.startsWith("image/")) {
            readable << type;
        }
    }
    return [display = qgetenv("DISPLAY"), preferred, readable,
            box](const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop) {
        const FillFile fill = [&](QFile& file) {
            return transferFailure(transferClipboardPicture(display, preferred, readable, file,
                                                            MOST_PASTED_BYTES, stop));
        };
        return readThroughFile(fill, box, buffers, stop);
    };
}

// The read of bytes at hand, for the worker.
BackgroundJob fromBytes(QByteArray bytes, QSize box) {
    return [bytes = std::move(bytes), box](const std::shared_ptr<ReadBuffers>& buffers,
                                           std::stop_token stop) {
        const FillFile fill = [&bytes](QFile& file) {
            return file.write(bytes) == bytes.size() ? QString() : NOT_WRITTEN;
        };
        return readThroughFile(fill, box, buffers, std::move(stop));
    };
}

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
    BackgroundJob job;
    if (anotherProgramHoldsXClipboard()) {
        job = fromOtherProgram(shownArea);
    } else {
        // This program's own picture, or another's on a platform whose
        // clipboard answers at once: the data is at hand.
        std::optional<QByteArray> bytes;
        try {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            bytes = data != nullptr ? pictureBytesOf(*data) : std::nullopt;
        } catch (const std::bad_alloc&) {
            dialog_.warn(&window_, NOT_PASTED.arg(refusal::outOfMemory()));
            return {OpenResult::Outcome::NotRead, {}};
        }
        if (!bytes) {
            dialog_.warn(&window_, NO_PICTURE);
            return {OpenResult::Outcome::NotRead, {}};
        }
        job = fromBytes(std::move(*bytes), shownArea);
    }
    const std::optional<PictureRead> waited =
        readInBackground(readWorker_, &window_, std::move(job));
    if (!waited) {
        return {OpenResult::Outcome::NotRead, {}};
    }
    if (!waited->ok()) {
        dialog_.warn(&window_,
                     waited->failure == NO_PICTURE ? NO_PICTURE : NOT_PASTED.arg(waited->failure));
        return {OpenResult::Outcome::NotRead, {}};
    }
    return {OpenResult::Outcome::Read, waited->picture};
}

} // namespace vorunda
