#pragma once

#include "files/AtomicSave.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vorunda {

// The picture as a PNG file, 8 bits a channel, every color kept exactly; an
// alpha channel, if any, is dropped as the bitmap drops it. Empty when the
// picture could not be encoded.
QByteArray encodePng(const QImage& image);

// Saves the picture as a PNG file under exactly `path` (no extension added),
// atomically as saveBitmapFile does; the reason in Japanese when the picture
// could not be encoded.
SaveOutcome savePngFile(const QImage& image, const QString& path,
                        const ChunkWriter& writeChunk = {});

} // namespace vorunda
