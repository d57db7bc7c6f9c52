// What the main window keeps for the user between runs: the copy of a changed
// picture, brought up to date at each moment the picture changes or is kept,
// and the offer of a copy left by a program that ended without saving.

#include "files/FileCommands.h"
#include "keep/LeftPicture.h"
#include "keep/UnsavedCopy.h"
#include "ui/Form1.h"
#include "ui/UnsavedWork.h"

#include <QMessageBox>
#include <QPushButton>
#include <optional>

namespace vorunda {

namespace {

const QString RESTORE_QUESTION =
    QStringLiteral("前回保存されなかった画像があります。復元しますか？");

// True to restore, false to let the picture go; nothing when the box was left
// without an answer, as when the program ends meanwhile. The box has no
// escape: a key pressed by chance neither restores nor loses anything.
std::optional<bool> askToRestore(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vorunda"), RESTORE_QUESTION,
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("restoreQuestion"));
    QPushButton* restore = box.addButton(QStringLiteral("復元する"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("破棄する"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore) {
        return true;
    }
    if (box.clickedButton() == discard) {
        return false;
    }
    return std::nullopt;
}

} // namespace

void Form1::updateUnsavedCopy() {
    if (!unsavedCopy_) {
        return;
    }
    if (unsaved_->changed()) {
        unsavedCopy_->keep(unsaved_->pictureWithoutDots(),
                           pasted_ ? QString() : commonDialog1_.fileName);
    } else {
        unsavedCopy_->remove();
    }
}

void Form1::keepChangedPicture() {
    updateUnsavedCopy();
}

void Form1::offerLeftPicture() {
    if (!unsavedCopy_) {
        return;
    }
    for (const QString& copy : leftCopies(unsavedFolder_)) {
        const std::unique_ptr<LeftPicture> left =
            LeftPicture::claim(unsavedFolder_, copy, shownArea());
        if (!left) {
            continue;
        }
        const std::optional<bool> restore = askToRestore(this);
        if (!restore) {
            return;
        }
        if (*restore) {
            restoreLeftPicture(*left);
        }
        left->discard();
        if (*restore) {
            return;
        }
    }
}

void Form1::restoreLeftPicture(const LeftPicture& left) {
    // As a paste is applied, under the name of the file it came from.
    commonDialog1_.fileName = left.sourceName();
    runOpen(
        [&left] {
            return OpenResult{OpenResult::Outcome::Read, left.picture()};
        },
        left.sourceName().isEmpty());
    unsaved_->keepNone();
    // This program's own copy is on disk before the one it was restored from goes.
    updateUnsavedCopy();
    unsavedCopy_->finish();
}

} // namespace vorunda
