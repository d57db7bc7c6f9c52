#include "ui/UnsavedWork.h"

#include "selection/ShownDots.h"
#include "ui/ImageSurface.h"
#include "ui/PictureBox.h"

#include <QSessionManager>

namespace vorunda {

namespace {

const QString SAVE_QUESTION = QStringLiteral("画像が変更されています。変更を保存しますか？");

} // namespace

UnsavedWork::UnsavedWork(PictureBox& box, const SelectionState& selection, QWidget& window,
                         std::function<SaveChangesAnswer(const QString&)> ask,
                         std::function<bool()> save)
    : box_(box), selection_(selection), window_(window), ask_(std::move(ask)),
      save_(std::move(save)) {
    keep();
}

void UnsavedWork::keep() {
    kept_ = box_.image();
    showMark(false);
}

void UnsavedWork::keepNone() {
    kept_ = QImage();
    changed();
}

bool UnsavedWork::changed() {
    const QImage shown = box_.image();
    bool differs = shown != kept_;
    // The dots of a selection in progress are no change, unless the picture
    // was saved with them.
    if (differs && selectionInProgress(selection_.clickStage)) {
        differs = pictureWithoutDots() != kept_;
    }
    showMark(differs);
    return differs;
}

void UnsavedWork::showMark(bool changed) {
    // Only a title with the mark's place can show it. Setting the same state
    // again would set the title again.
    if (window_.isWindowModified() != changed &&
        window_.windowTitle().contains(QStringLiteral("[*]"))) {
        window_.setWindowModified(changed);
    }
}

void UnsavedWork::pictureWritten() {
    endAgreed_ = false;
    changed();
}

QImage UnsavedWork::pictureWithoutDots() const {
    QImage picture = box_.image().convertToFormat(QImage::Format_RGB32).copy();
    withoutDots(picture);
    return picture;
}

void UnsavedWork::withoutDots(QImage& picture) const {
    ImageSurface surface(std::move(picture));
    ClearShownDots(selection_, surface);
    picture = std::move(surface.image());
}

bool UnsavedWork::mayReplace() {
    if (!changed()) {
        return true;
    }
    switch (ask_(SAVE_QUESTION)) {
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
