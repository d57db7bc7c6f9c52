#pragma once

#include "files/FilePrompts.h"

#include <QImage>
#include <functional>

class QSessionManager;
class QWidget;

namespace vorunda {

class PictureBox;
struct SelectionState;

// Whether the picture holds work that would be lost, and the question asked
// before it is. The picture counts as changed when its pixels differ from a
// copy kept of the picture last opened, pasted or saved: a pan and its
// opposite, or a Redo back to the opened picture, leave it unchanged. The dots
// of a selection in progress are guides, no work of the user's, and do not
// count. The window's title marks a changed picture the desktop's way (the
// "[*]" of its title), updated after each handler that wrote to the picture.
class UnsavedWork {
public:
    // `save` saves the picture as the user asked (Save, or Save As when there
    // is no name to save under yet) and says whether it was written; `ask`
    // puts the question before a change is lost to the user. The title of
    // `window` takes the mark.
    UnsavedWork(PictureBox& box, const SelectionState& selection, QWidget& window,
                std::function<SaveChangesAnswer(const QString&)> ask, std::function<bool()> save);

    // The picture shown now is the one last opened, pasted or saved.
    void keep();
    // No picture is kept: whatever is shown counts as changed until the next
    // keep(), as a picture restored after the program ended without saving it.
    void keepNone();
    // Whether the picture differs from the one kept; also marks the title.
    bool changed();
    // After a handler wrote to the picture: marks the title, and an end the
    // user agreed to must be asked for again.
    void pictureWritten();
    // The picture shown, without the dots of a selection in progress: what
    // Copy puts on the clipboard.
    QImage pictureWithoutDots() const;

    // Before the picture is replaced (Open, a drop, Paste): true when it may
    // go, for nothing changed, the user had it saved, or let the changes go.
    // A save that was cancelled or failed keeps it.
    bool mayReplace();
    // The same before the program ends (Exit, the close box, the end of the
    // desktop session): once agreed, it is not asked again until the picture
    // changes, so the window closing after Exit does not ask twice.
    bool mayEnd();
    // The desktop session is ending: asks where the session lets the program
    // ask, and cancels the end when the user keeps the picture.
    void sessionEnding(QSessionManager& manager);
    // Called when the user lets the changes go at the question.
    void whenDiscarded(std::function<void()> discarded) { discarded_ = std::move(discarded); }

private:
    // The title's mark.
    void showMark(bool changed);
    // picture with the dots of a selection in progress written back.
    void withoutDots(QImage& picture) const;

    PictureBox& box_;
    const SelectionState& selection_;
    QWidget& window_;
    std::function<SaveChangesAnswer(const QString&)> ask_;
    std::function<bool()> save_;
    std::function<void()> discarded_;
    QImage kept_; // the picture last opened, pasted or saved
    bool endAgreed_ = false;
};

} // namespace vorunda
