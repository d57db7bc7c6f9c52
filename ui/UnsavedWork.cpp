#include "ui/UnsavedWork.h"

#include "selection/ShownDots.h"
#include "ui/Form1.h"
#include "ui/ImageSurface.h"
#include "ui/PictureBox.h"

#include <QSessionManager>

namespace vorunda {

namespace {

const QString SAVE_QUESTION = QStringLiteral("画像が変更されています。変更を保存しますか？");

} // namespace

UnsavedWork::UnsavedWork(Form1& form, std::function<bool()> save)
    : form_(form), save_(std::move(save)) {
    keep();
}

void UnsavedWork::keep() {
    kept_ = form_.picOne()->image();
    showMark(false);
}

void UnsavedWork::keepNone() {
    kept_ = QImage();
    changed();
}

bool UnsavedWork::changed() {
    const QImage shown = form_.picOne()->image();
    bool differs = shown != kept_;
    // The dots of a selection in progress are no change, unless the picture
    // was saved with them.
    if (differs && selectionInProgress(form_.state().selection.clickStage)) {
        differs = pictureWithoutDots() != kept_;
    }
    showMark(differs);
    return differs;
}

void UnsavedWork::showMark(bool changed) {
    // Only a title with the mark's place can show it. Setting the same state
    // again would set the title again.
    if (form_.isWindowModified() != changed &&
        form_.windowTitle().contains(QStringLiteral("[*]"))) {
        form_.setWindowModified(changed);
    }
}

void UnsavedWork::pictureWritten() {
    endAgreed_ = false;
    changed();
}

QImage UnsavedWork::pictureWithoutDots() const {
    QImage picture = form_.picOne()->image().convertToFormat(QImage::Format_RGB32).copy();
    withoutDots(picture);
    return picture;
}

void UnsavedWork::withoutDots(QImage& picture) const {
    ImageSurface surface(std::move(picture));
    ClearShownDots(form_.state().selection, surface);
    picture = std::move(surface.image());
}

bool UnsavedWork::mayReplace() {
    if (!changed()) {
        return true;
    }
    switch (form_.commonDialog1().askSaveChanges(&form_, SAVE_QUESTION)) {
    case SaveChangesAnswer::Save:
        return save_();
    case SaveChangesAnswer::DontSave:
        if (discarded_) {
            discarded_();
        }
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool UnsavedWork::mayEnd() {
    if (!endAgreed_) {
        endAgreed_ = mayReplace();
    }
    return endAgreed_;
}

void UnsavedWork::sessionEnding(QSessionManager& manager) {
    // Where the session does not let the program ask, it decides alone.
    if (!manager.allowsInteraction()) {
        return;
    }
    const bool mayEndNow = mayEnd();
    manager.release();
    if (!mayEndNow) {
        manager.cancel();
    }
}

} // namespace vorunda
