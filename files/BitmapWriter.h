#pragma once

#include "files/AtomicSave.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vorunda {

// The picture as a 24-bit Windows bitmap file: a 14-byte file header, a
// 40-byte information header, then the rows bottom-up, each pixel as blue,
// green, red, each row padded with zero bytes to a multiple of 4. Every color
// is kept exactly; an alpha channel, if any, is dropped.
QByteArray encodeBitmap24(const QImage& image);

// Saves the picture as a 24-bit bitmap under exactly `path` (no extension
// added). The file is written beside its target and put in place only once it
// is complete, so a failed or interrupted save leaves an existing file as it
// was and no partial file behind. `writeChunk` lets tests make a write fail
// midway; the program leaves it at its default, a plain write.
SaveOutcome saveBitmapFile(const QImage& image, const QString& path,
                           const ChunkWriter& writeChunk = {});

} // namespace vorunda
