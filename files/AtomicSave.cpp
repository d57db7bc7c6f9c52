#include "files/AtomicSave.h"

#include <QSaveFile>

namespace vorunda {

namespace {

bool plainWrite(QIODevice& device, QByteArrayView chunk) {
    return device.write(chunk.data(), chunk.size()) == chunk.size();
}

// Gives up a save whose write failed: the partial file beside the target is
// removed and the target left untouched. The reason is the one the system gave
// for the failed write, which a buffered write often tells only when the
// remaining data is flushed on the way out.
QString abandon(QSaveFile& file) {
    const QString whenWriting =
        file.error() != QFileDevice::NoError ? file.errorString() : QString();
    file.cancelWriting();
    const QString whenCancelled = file.errorString();
    file.commit(); // after cancelWriting this only discards the partial file
    if (file.errorString() != whenCancelled) {
        return file.errorString();
    }
    return whenWriting.isEmpty() ? whenCancelled : whenWriting;
}

} // namespace

SaveOutcome saveAtomically(const QString& path, QByteArrayView bytes, qsizetype firstChunk,
                           qsizetype chunk, const ChunkWriter& writeChunk) {
    const ChunkWriter write = writeChunk ? writeChunk : ChunkWriter(plainWrite);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return SaveOutcome{file.errorString()};
    }
    chunk = qMax<qsizetype>(chunk, 1);
    for (qsizetype offset = 0; offset < bytes.size();) {
        const qsizetype length = qMin(offset == 0 ? firstChunk : chunk, bytes.size() - offset);
        if (!write(file, bytes.sliced(offset, length))) {
            return SaveOutcome{abandon(file)};
        }
        offset += length;
    }
    if (!file.commit()) {
        return SaveOutcome{file.errorString()};
    }
    return SaveOutcome{};
}

} // namespace vorunda
