#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

namespace vorunda {

// Writes one piece of the file to the device; false when the write failed.
using ChunkWriter = std::function<bool(QIODevice& device, QByteArrayView chunk)>;

// What became of a save: empty when the file is written, else why not.
struct SaveOutcome {
    QString failure;

    bool ok() const { return failure.isEmpty(); }
};

// Writes `bytes` as the whole file under exactly `path`: first `firstChunk`
// bytes, then pieces of `chunk` bytes. The file is written beside its target
// and put in place only once it is complete, so a failed or interrupted save
// leaves an existing file as it was and no partial file behind. `writeChunk`
// lets tests make a write fail midway; the program leaves it at its default,
// a plain write.
SaveOutcome saveAtomically(const QString& path, QByteArrayView bytes, qsizetype firstChunk,
                           qsizetype chunk, const ChunkWriter& writeChunk = {});

} // namespace vorunda
