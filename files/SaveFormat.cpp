/*
 * Chooses the format a Save As writes from what the MIME database says the name's extension is,
 * falling back to the dialog's selected type, then hands the save to the PNG or bitmap writer. A
 * refused target still carries Bitmap as its format, with the refusal naming the path or
 * extension.
 */
#include "files/SaveFormat.h"

#include "files/BitmapWriter.h"
#include "files/PngWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace vorunda {

SaveTarget saveTargetOf(const QString& path, int filterIndex) {
    const QFileInfo target(path);
    const QString name = target.fileName();
    // fileName is empty for a path ending in "/", so such a path is refused like a folder.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        target.isDir()) {
        return {SaveFormat::Bitmap,
                QStringLiteral("「%1」はフォルダーです。保存するファイルの名前を付けてください。")
                    .arg(QDir::toNativeSeparators(path))};
    }
    bool otherPicture = false;
    for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(name)) {
        if (type.inherits(QStringLiteral("image/png"))) {
            return {SaveFormat::Png, QString()};
        }
        if (type.inherits(QStringLiteral("image/bmp"))) {
            return {SaveFormat::Bitmap, QString()};
        }
        // A picture type that is neither PNG nor bitmap is only remembered, so a later PNG or
        // bitmap match for the same name still decides.
        otherPicture = otherPicture || type.name().startsWith(QStringLiteral("image/"));
    }
    if (otherPicture) {
        return {SaveFormat::Bitmap,
                QStringLiteral("拡張子「.%1」の形式では保存できません。保存できるのは BMP "
                               "(*.bmp) と PNG (*.png) だけです。")
                    .arg(target.suffix())};
    }
    // filterIndex counts from 1, so 2 is PNG; any other value, 0 included, gives a bitmap.
    return {filterIndex == 2 ? SaveFormat::Png : SaveFormat::Bitmap, QString()};
}

SaveOutcome savePictureFile(const QImage& image, const QString& path, SaveFormat format) {
    return format == SaveFormat::Png ? savePngFile(image, path) : saveBitmapFile(image, path);
}

} // namespace vorunda
