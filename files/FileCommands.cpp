#include "files/FileCommands.h"

#include "files/BackgroundRead.h"
#include "files/BitmapWriter.h"
#include "files/CommonDialog1.h"
#include "files/PictureReader.h"

#include <QDir>

namespace vorunda {

namespace {

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

FileCommands::FileCommands(CommonDialog1& dialog, QWidget& window)
    : dialog_(dialog), window_(window) {}

OpenResult FileCommands::Open(QSize shownArea) {
    dialog_.filter = BITMAP_FILTER;
    const QString previousName = dialog_.fileName;
    if (!dialog_.showOpen(&window_)) {
        return {OpenResult::Outcome::NoChoice, {}};
    }
    // A chosen name becomes current only once its file has been read: Save
    // must never write over a file that was not opened. An empty name reads
    // nothing and stays as the dialog gave it.
    const QString chosenName = dialog_.fileName;
    if (!chosenName.isEmpty()) {
        dialog_.fileName = previousName;
    }
    return OpenFile(chosenName, shownArea);
}

OpenResult FileCommands::OpenFile(const QString& path, QSize shownArea) {
    if (path.isEmpty()) {
        return {OpenResult::Outcome::EmptyName, {}};
    }
    const std::optional<PictureRead> waited = readInBackground(
        readWorker_, &window_,
        [path, shownArea](const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop) {
            return readPicture(path, shownArea, buffers, std::move(stop));
        });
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
    dialog_.fileName = QStringLiteral("title1");
    dialog_.filter = BITMAP_FILTER;

    // A file that could not be written counts as no choice at all: the
    // previous name stays current, so Save keeps writing where it wrote before.
    const bool saved = dialog_.showSave(&window_) && writePicture(picture, dialog_.fileName);
    if (!saved) {
        dialog_.fileName = previousName;
        dialog_.filter = previousFilter;
    }
    return saved;
}

void FileCommands::Save(const QImage& picture) {
    writePicture(picture, dialog_.fileName);
}

bool FileCommands::writePicture(const QImage& picture, const QString& path) {
    const SaveOutcome outcome = saveBitmapFile(picture, path);
    if (outcome.ok()) {
        return true;
    }
    dialog_.warn(&window_, QStringLiteral("ファイル「%1」に保存できませんでした。\n%2")
                               .arg(shownPath(path), outcome.failure));
    return false;
}

} // namespace vorunda
