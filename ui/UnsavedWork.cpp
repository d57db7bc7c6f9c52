#include "ui/UnsavedWork.h"

#include "ui/Form1.h"
#include "ui/ImageSurface.h"
#include "ui/PictureBox.h"
#include "ui/selection/ShownDots.h"

#include <QSessionManager>
#include <cstring>

namespace vorunda {

namespace {

const QString SAVE_QUESTION = QStringLiteral("画像が変更されています。変更を保存しますか？");

// The pixels of `from` into `to`, reusing the memory of `to` where it has the
// size already: the comparison runs after every change, and a fresh image
// each time would cost fresh pages.
void copyPixels(const QImage& from, QImage& to) {
    const QImage pixels = from.convertToFormat(QImage::Format_RGB32);
    if (to.size() != pixels.size() || to.format() != QImage::Format_RGB32) {
        to = QImage(pixels.size(), QImage::Format_RGB32);
    }
    const auto rowBytes = static_cast<std::size_t>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        std::memcpy(to.scanLine(y), pixels.constScanLine(y), rowBytes);
    }
}

// Both RGB32; the unused top byte of each pixel is opaque in both.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != QImage::Format_RGB32 ||
        b.format() != QImage::Format_RGB32) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

UnsavedWork::UnsavedWork(Form1& form, std::function<bool()> save)
    : form_(form), save_(std::move(save)) {
    keep();
}

void UnsavedWork::keep() {
    copyPixels(form_.picOne()->image(), kept_);
    const PictureBox::PictureKey picture = form_.picOne()->pictureKey();
    known_ = Known{picture, false};
    sameAsKept_ = picture;
    showMark(false);
}

void UnsavedWork::keepNone() {
    kept_ = QImage();
    known_.reset();
    sameAsKept_.reset();
    changed();
}

bool UnsavedWork::changed() {
    const PictureBox::PictureKey picture = form_.picOne()->pictureKey();
    // During a selection the answer also depends on where its dots are.
    const bool dotsShown = selectionInProgress(form_.state().selection.clickStage);
    if (!dotsShown && known_ && known_->picture == picture) {
        showMark(known_->differs);
        return known_->differs;
    }
    bool differs = false;
    if (picture != sameAsKept_) {
        const QImage shown = form_.picOne()->image();
        differs = !samePixels(shown, kept_);
        if (!differs) {
            sameAsKept_ = picture;
        } else if (dotsShown) {
            copyPixels(shown, withoutDots_);
            withoutDots(withoutDots_);
            differs = !samePixels(withoutDots_, kept_);
        }
    }
    known_ = dotsShown ? std::nullopt : std::optional<Known>(Known{picture, differs});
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
    ImageSurface surface(picture);
    ClearShownDots(form_.state().selection, surface);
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
