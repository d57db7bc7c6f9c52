#pragma once

#include "files/AtomicSave.h"

#include <QImage>
#include <QString>

namespace vorunda {

// The formats Save As offers, in the order of its list of file types.
enum class SaveFormat {
    Bitmap, // a 24-bit Windows bitmap, the first and the default
    Png,
};

// The filter of the Save As dialog: Windows bitmaps first, then PNG.
inline const QString SAVE_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp|PNGﾌｧｲﾙ (*.png)|*.png");

// The format a Save As writes under `path` when the user left the dialog's
// type `filterIndex` (1 the first) selected: a name that ends in ".png" or
// ".bmp", in any case, says the format itself; any other name takes the
// selected type's.
SaveFormat formatOfSave(const QString& path, int filterIndex);

// Writes the picture under exactly `path` in `format`, atomically.
SaveOutcome savePictureFile(const QImage& image, const QString& path, SaveFormat format);

} // namespace vorunda
