#include "files/FileCommands.h"

#include "files/BackgroundRead.h"
#include "files/CommonDialog1.h"
#include "reader/PictureReader.h"
#include "reader/PictureSize.h"

#include <QDir>
#include <QFileInfo>

namespace vorunda {

namespace {

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

QString openFilter() {
    const QString pictures = READABLE_PICTURE_PATTERNS.join(QLatin1Char(';'));
    return QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp|画像ファイル (%1)|%1|すべてのファイル (*)|*")
        .arg(pictures);
}

FileCommands::FileCommands(CommonDialog1& dialog, QWidget& window, ReadWorker& reader)
    : dialog_(dialog), window_(window), readWorker_(reader) {}

OpenResult FileCommands::Open(QSize shownArea) {
    // Save As may have left its own filter, with PNG: an Open that opens
    // nothing leaves it as it was, as it leaves the name.
    const QString previousFilter = dialog_.filter;
    dialog_.filter = openFilter();
    const QString previousName = dialog_.fileName;
    if (!dialog_.showOpen(&window_)) {
        dialog_.filter = previousFilter;
        return {OpenResult::Outcome::NoChoice, {}};
    }
    // A chosen name becomes current only once its file has been read: Save
    // must never write over a file that was not opened. An empty name reads
    // nothing and stays as the dialog gave it.
    const QString chosenName = dialog_.fileName;
    if (!chosenName.isEmpty()) {
        dialog_.fileName = previousName;
    }
    OpenResult result = OpenFile(chosenName, shownArea);
    if (result.outcome == OpenResult::Outcome::NotRead) {
        dialog_.filter = previousFilter;
    }
    return result;
}

OpenResult FileCommands::OpenFile(const QString& path, QSize shownArea) {
    if (path.isEmpty()) {
        return {OpenResult::Outcome::EmptyName, {}};
    }
    const std::optional<PictureRead> waited =
        readPictureInBackground(readWorker_, &window_, path, shownArea);
    if (!waited) {
        // Cancelled while reading: as a refused file, with nothing to tell.
        return {OpenResult::Outcome::NotRead, {}};
    }
    const PictureRead& read = *waited;
    if (!read.ok()) {
        dialog_.warn(&window_, QStringLiteral("ファイル「%1」を開けませんでした。\n%2")
                                   .arg(shownPath(path), read.failure));
        return {OpenResult::Outcome::NotRead, {}};
    }
    dialog_.fileName = path;
    dialog_.initialFolder = folderOf(path);
    return {OpenResult::Outcome::Read, read.picture};
}

bool FileCommands::SaveAs(const QImage& picture) {
    dialog_.options = CommonDialog1::OVERWRITE_PROMPT;
    const QString previousName = dialog_.fileName;
    const QString previousFilter = dialog_.filter;
    const int previousFilterIndex = dialog_.filterIndex;
    dialog_.fileName = QStringLiteral("title1");
    dialog_.filter = SAVE_FILTER;
    dialog_.filterIndex = 1; // the bitmap, as always before PNG was offered

    // A name refused, a cut the user went back from, or a file that could
    // not be written count as no choice at all: the previous name stays
    // current, so Save keeps writing where it wrote before.
    bool saved = dialog_.showSave(&window_);
    const SaveTarget target = saveTargetOf(dialog_.fileName, dialog_.filterIndex);
    if (saved && !target.ok()) {
        tellNotSaved(dialog_.fileName, target.refusal);
        saved = false;
    }
    saved = saved && mayCut(picture, dialog_.fileName) &&
            writePicture(picture, dialog_.fileName, target.format);
    if (!saved) {
        dialog_.fileName = previousName;
        dialog_.filter = previousFilter;
        dialog_.filterIndex = previousFilterIndex;
        return false;
    }
    savedFormat_ = target.format;
    dialog_.initialFolder = folderOf(dialog_.fileName);
    return true;
}

bool FileCommands::Save(const QImage& picture) {
    return mayCut(picture, dialog_.fileName) &&
           writePicture(picture, dialog_.fileName, savedFormat_);
}

bool FileCommands::mayCut(const QImage& picture, const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    if (cutAccepted_.contains(key)) {
        return true;
    }
    const std::optional<QSize> onDisk = shownPictureSize(path);
    if (!onDisk || (onDisk->width() <= picture.width() && onDisk->height() <= picture.height())) {
        return true;
    }
    const QString question =
        QStringLiteral("ファイル「%1」の画像は %2 x %3 ですが、保存されるのは表示されている"
                       "左上の %4 x %5 だけです。残りは失われます。\n上書きしますか？")
            .arg(shownPath(path), QString::number(onDisk->width()),
                 QString::number(onDisk->height()), QString::number(picture.width()),
                 QString::number(picture.height()));
    if (!dialog_.askOverwrite(&window_, question)) {
        return false;
    }
    cutAccepted_.insert(key);
    return true;
}

bool FileCommands::writePicture(const QImage& picture, const QString& path, SaveFormat format) {
    const SaveOutcome outcome = savePictureFile(picture, path, format);
    if (outcome.ok()) {
        return true;
    }
    tellNotSaved(path, outcome.failure);
    return false;
}

void FileCommands::tellNotSaved(const QString& path, const QString& reason) {
    dialog_.warn(
        &window_,
        QStringLiteral("ファイル「%1」に保存できませんでした。\n%2").arg(shownPath(path), reason));
}

} // namespace vorunda
