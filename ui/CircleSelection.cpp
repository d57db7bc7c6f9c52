/*
 * Wires the window's Start and Redo entries and picOne's mouse presses and moves to a click
 * protocol built on the window's state and picture box, with this object as that protocol's view.
 * The protocol's captions go to the matching labels, its availability events to the window's
 * table, and its busy on and off to an optional busy pointer.
 */
#include "ui/CircleSelection.h"

#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QLabel>

namespace vorunda {

CircleSelection::CircleSelection(Form1& form)
    : form_(form), protocol_(form.state(), *form.picOne(), *this) {
    QObject::connect(form.mnuStart(), &QAction::triggered, form.mnuStart(),
                     [this] { protocol_.Start(); });
    QObject::connect(form.mnuYarinaosi(), &QAction::triggered, form.mnuYarinaosi(),
                     [this] { protocol_.Redo(); });
    // Any mouse button makes a click; the modifier keys do not matter either.
    QObject::connect(form.picOne(), &PictureBox::mouseDown, form.picOne(),
                     [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                         protocol_.MouseDown(x, y);
                     });
    QObject::connect(form.picOne(), &PictureBox::mouseMove, form.picOne(),
                     [this](Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y) {
                         protocol_.MouseMove(x, y);
                     });
}

void CircleSelection::setCaption(Caption caption, std::string_view text) {
    QLabel* label = nullptr;
    switch (caption) {
    case Caption::labMes:
        label = form_.labMes();
        break;
    case Caption::labX1:
        label = form_.labX1();
        break;
    case Caption::labY1:
        label = form_.labY1();
        break;
    case Caption::labX2:
        label = form_.labX2();
        break;
    case Caption::labY2:
        label = form_.labY2();
        break;
    }
    // The size is passed explicitly because a string_view need not end in a null character.
    label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CircleSelection::applyAvailability(AvailabilityEvent event) {
    // The qualified name reaches the free function; unqualified, it would call this member again.
    vorunda::applyAvailability(form_, event);
}

void CircleSelection::setBusy(bool busy) {
    if (busy) {
        // Emplacing into a held pointer first destroys it, restoring the cursor, so a repeated
        // busy on keeps exactly one override pushed.
        busyPointer_.emplace();
    } else {
        busyPointer_.reset();
    }
}

} // namespace vorunda
