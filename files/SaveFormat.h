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

// What a Save As writes under a name, or why it writes nothing.
struct SaveTarget {
    SaveFormat format = SaveFormat::Bitmap;
    QString refusal; // in Japanese; empty when the name may be written

    bool ok() const { return refusal.isEmpty(); }
};

// What a Save As writes under `path` when the user left the dialog's type
// `filterIndex` (1 the first) selected. A name whose extension the desktop's
// type database knows as a bitmap (".bmp", ".dib") or PNG, in any case, says
// the format itself; one it knows as a picture of another format (".jpg",
// ".tif", ".webp", ...) is refused, since bitmap bytes under it would be
// taken for that format; any other name takes the selected type's. A name
// that is a folder, or names none (ends in "/", ".", ".."), is refused.
SaveTarget saveTargetOf(const QString& path, int filterIndex);

// Writes the picture under exactly `path` in `format`, atomically.
SaveOutcome savePictureFile(const QImage& image, const QString& path, SaveFormat format);

} // namespace vorunda
