#include "files/SaveFormat.h"

#include "files/BitmapWriter.h"
#include "files/PngWriter.h"

namespace vorunda {

SaveFormat formatOfSave(const QString& path, int filterIndex) {
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        return SaveFormat::Png;
    }
    if (path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
        return SaveFormat::Bitmap;
    }
    return filterIndex == 2 ? SaveFormat::Png : SaveFormat::Bitmap;
}

SaveOutcome savePictureFile(const QImage& image, const QString& path, SaveFormat format) {
    return format == SaveFormat::Png ? savePngFile(image, path) : saveBitmapFile(image, path);
}

} // namespace vorunda
