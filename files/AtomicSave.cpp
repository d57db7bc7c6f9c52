#include "files/AtomicSave.h"

#include "files/SaveFailure.h"

#include <QSaveFile>

namespace vorunda {

namespace {

bool plainWrite(QIODevice& device, QByteArrayView chunk) {
    return device.write(chunk.data(), chunk.size()) == chunk.size();
}

// Gives up a save whose write failed: the partial file beside the target is
// removed and the target left untouched.
void abandon(QSaveFile& file) {
    file.cancelWriting();
    file.commit(); // after cancelWriting this only discards the partial file
}

} // namespace

SaveOutcome saveAtomically(const QString& path, QByteArrayView bytes, qsizetype firstChunk,
                           qsizetype chunk, const ChunkWriter& writeChunk) {
    const ChunkWriter write = writeChunk ? writeChunk : ChunkWriter(plainWrite);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return SaveOutcome{saveFailureReason(path, SaveStep::Create)};
    }
    chunk = qMax<qsizetype>(chunk, 1);
    for (qsizetype offset = 0; offset < bytes.size();) {
        const qsizetype length = qMin(offset == 0 ? firstChunk : chunk, bytes.size() - offset);
        if (!write(file, bytes.sliced(offset, length))) {
            // Told before the partial file goes, which may free what ran out.
            const QString reason = saveFailureReason(path, SaveStep::Write);
            abandon(file);
            return SaveOutcome{reason};
        }
        offset += length;
    }
    if (!file.commit()) {
        return SaveOutcome{saveFailureReason(path, SaveStep::Commit)};
    }
    return SaveOutcome{};
}

} // namespace vorunda
