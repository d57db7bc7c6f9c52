#include "files/FileCommands.h"

#include "files/BackgroundRead.h"
#include "files/CommonDialog1.h"
#include "reader/PictureReader.h"

#include <QDir>

namespace vorunda {

namespace {

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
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

    // A file that could not be written counts as no choice at all: the
    // previous name stays current, so Save keeps writing where it wrote before.
    bool saved = dialog_.showSave(&window_);
    const SaveFormat format = formatOfSave(dialog_.fileName, dialog_.filterIndex);
    saved = saved && writePicture(picture, dialog_.fileName, format);
    if (!saved) {
        dialog_.fileName = previousName;
        dialog_.filter = previousFilter;
        dialog_.filterIndex = previousFilterIndex;
        return false;
    }
    savedFormat_ = format;
    return true;
}

bool FileCommands::Save(const QImage& picture) {
    return writePicture(picture, dialog_.fileName, savedFormat_);
}

bool FileCommands::writePicture(const QImage& picture, const QString& path, SaveFormat format) {
    const SaveOutcome outcome = savePictureFile(picture, path, format);
    if (outcome.ok()) {
        return true;
    }
    dialog_.warn(&window_, QStringLiteral("ファイル「%1」に保存できませんでした。\n%2")
                               .arg(shownPath(path), outcome.failure));
    return false;
}

} // namespace vorunda
