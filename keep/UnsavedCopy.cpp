#include "keep/UnsavedCopy.h"

#include "keep/SmallFile.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>

namespace vorunda {

namespace {

// zlib's fastest level: a copy is written after every change, and the PNG's
// checksums, not its size, are what it is for.
constexpr int FAST_COMPRESSION = 1;

QByteArray pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(FAST_COMPRESSION);
    if (!writer.write(picture)) {
        return {};
    }
    return bytes;
}

} // namespace

UnsavedCopy::UnsavedCopy(QString folder)
    : files_{std::move(folder), CopyFiles::newCopy()},
      worker_([this](std::stop_token stopping) { serve(stopping); }) {}

QString UnsavedCopy::standardFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("unsaved"));
}

UnsavedCopy::~UnsavedCopy() {
    worker_.request_stop();
    worker_.join();
    if (lock_) {
        // A copy without a lock file belongs to nobody: the next start offers it.
        lock_->removeFile();
    }
}

void UnsavedCopy::keep(QImage picture, const QString& sourceName) {
    // The worker's own pixels: a picture shared with the window's would
    // change under it. One handed over whole is taken as it is.
    picture.convertTo(QImage::Format_RGB32);
    if (!picture.isDetached()) {
        picture = picture.copy();
    }
    ask({std::move(picture), sourceName});
}

void UnsavedCopy::remove() {
    ask({});
}

void UnsavedCopy::ask(Request request) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(request);
    }
    wake_.notify_all();
}

void UnsavedCopy::finish() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !waiting_ && !working_; });
}

void UnsavedCopy::serve(std::stop_token stopping) {
    std::unique_lock lock(mutex_);
    // Once asked to stop, the request still waiting is carried out first.
    while (wake_.wait(lock, stopping, [this] { return waiting_.has_value(); })) {
        const Request request = std::move(*waiting_);
        waiting_.reset();
        working_ = true;
        lock.unlock();
        carryOut(request);
        lock.lock();
        working_ = false;
        wake_.notify_all();
    }
}

void UnsavedCopy::carryOut(const Request& request) {
    if (request.picture.isNull()) {
        if (copyOnDisk_) {
            files_.remove();
            copyOnDisk_ = false;
            writtenName_.reset();
        }
        return;
    }
    if (!lock_) {
        // The lock first: a picture never lies in the folder unowned.
        // A name just taken by another program, or a lock file cleared away by
        // a program starting at the same moment, calls for another name.
        for (int attempt = 0; attempt < 3 && !lock_ && makeCopyFolder(files_.folder); ++attempt) {
            files_.copy = CopyFiles::newCopy();
            lock_ = CopyLock::take(files_, true);
        }
        if (!lock_) {
            qWarning("cannot keep a copy of the changed picture in %s", qPrintable(files_.folder));
            return;
        }
    }
    if (writtenName_ != request.sourceName) {
        bool written = true;
        if (request.sourceName.isEmpty()) {
            removeRegularFile(files_.sourceName());
        } else {
            written =
                writeSmallFile(files_.sourceName(), request.sourceName.toUtf8(), Links::Refuse);
        }
        if (written) {
            writtenName_ = request.sourceName;
        }
    }
    const QByteArray png = pngBytes(request.picture);
    if (png.isEmpty() || !writeSmallFile(files_.picture(), png, Links::Refuse)) {
        qWarning("cannot keep a copy of the changed picture in %s", qPrintable(files_.folder));
        return;
    }
    copyOnDisk_ = true;
}

} // namespace vorunda
