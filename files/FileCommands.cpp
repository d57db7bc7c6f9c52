#include "files/FileCommands.h"

#include "engine/PixelGrid.h"
#include "engine/Rounding.h"
#include "files/BackgroundRead.h"
#include "files/BitmapWriter.h"
#include "files/CommonDialog1.h"
#include "files/PictureReader.h"
#include "ui/CircleSelection.h"
#include "ui/CommandAvailability.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QDir>
#include <QLabel>

namespace vorunda {

namespace {

const QString TITLE_SUFFIX = QStringLiteral("- Vorunda");

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

FileCommands::FileCommands(Form1& form) : form_(form) {
    QObject::connect(form.mnuLoad(), &QAction::triggered, &form, [this] { Open(); });
    QObject::connect(form.mnuSaven(), &QAction::triggered, &form, [this] { SaveAs(); });
    QObject::connect(form.mnuSaveu(), &QAction::triggered, &form, [this] { Save(); });
}

void FileCommands::Open() {
    CommonDialog1& dialog = form_.commonDialog1();
    dialog.filter = BITMAP_FILTER;
    const QString previousName = dialog.fileName;
    if (!dialog.showOpen(&form_)) {
        applyAvailability(form_, AvailabilityEvent::OpenDialogFailed);
        return;
    }
    // A chosen name becomes current only once its file has been read: Save
    // must never write over a file that was not opened. An empty name reads
    // nothing and stays as the dialog gave it.
    const QString chosenName = dialog.fileName;
    if (!chosenName.isEmpty()) {
        dialog.fileName = previousName;
    }
    OpenFile(chosenName);
}

bool FileCommands::OpenFile(const QString& path) {
    CommonDialog1& dialog = form_.commonDialog1();
    const bool gotFileName = !path.isEmpty();
    if (gotFileName) {
        PictureBox& picture = *form_.picOne();
        const QSize box(roundToInt32(picture.W()), roundToInt32(picture.H()));
        const std::optional<PictureRead> waited =
            readInBackground(readWorker_, &form_, [path, box] { return readPicture(path, box); });
        if (!waited) {
            return false; // cancelled while reading: as a refused file, with nothing to tell
        }
        const PictureRead& read = *waited;
        if (!read.ok()) {
            dialog.warn(&form_, QStringLiteral("ファイル「%1」を開けませんでした。\n%2")
                                    .arg(shownPath(path), read.failure));
            return false;
        }
        dialog.fileName = path;
        picture.showPicture(read.picture);
        form_.circleSelection().protocol().PictureReplaced();
        showFileNameInTitle();
        // Save off and Save As on come with the rest of this event's row below.
        form_.labX1()->clear();
        form_.labX2()->clear();
        form_.labY1()->clear();
        form_.labY2()->clear();
    }

    EngineState& engine = form_.state().engine;
    capture(*form_.picOne(), engine.origGrid, engine.workGrid);
    applyAvailability(form_, openEvent(gotFileName));
    return true;
}

AvailabilityEvent FileCommands::openEvent(bool gotFileName) const {
    if (selectionInProgress(form_.state().selection.clickStage)) {
        return gotFileName ? AvailabilityEvent::OpenGotFileNameDuringSelection
                           : AvailabilityEvent::OpenGotEmptyFileNameDuringSelection;
    }
    return gotFileName ? AvailabilityEvent::OpenGotFileName
                       : AvailabilityEvent::OpenGotEmptyFileName;
}

void FileCommands::SaveAs() {
    CommonDialog1& dialog = form_.commonDialog1();
    dialog.options = CommonDialog1::OVERWRITE_PROMPT;
    const QString previousName = dialog.fileName;
    const QString previousFilter = dialog.filter;
    dialog.fileName = QStringLiteral("title1");
    dialog.filter = BITMAP_FILTER;

    // A file that could not be written counts as no choice at all: the
    // previous name stays current, so Save keeps writing where it wrote before.
    const bool saved = dialog.showSave(&form_) && writePicture(dialog.fileName);
    if (saved) {
        applyAvailability(form_, AvailabilityEvent::SaveAsDialogSucceeded);
    } else {
        dialog.fileName = previousName;
        dialog.filter = previousFilter;
        applyAvailability(form_, AvailabilityEvent::SaveAsDialogFailed);
    }
    showFileNameInTitle();
}

void FileCommands::Save() {
    writePicture(form_.commonDialog1().fileName);
}

bool FileCommands::writePicture(const QString& path) {
    const SaveOutcome outcome = saveBitmapFile(form_.picOne()->image(), path);
    if (outcome.ok()) {
        return true;
    }
    form_.commonDialog1().warn(&form_, QStringLiteral("ファイル「%1」に保存できませんでした。\n%2")
                                           .arg(shownPath(path), outcome.failure));
    return false;
}

void FileCommands::showFileNameInTitle() {
    form_.setWindowTitle(form_.commonDialog1().fileName + TITLE_SUFFIX);
}

} // namespace vorunda
