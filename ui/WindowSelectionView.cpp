/*
 * Routes the click protocol's output into the main window: captions become the text of the labels,
 * events become rows of the availability table, the busy state holds a busy pointer, and each
 * squeeze half maps to one of the picture box's preview layers by index.
 */
#include "ui/WindowSelectionView.h"

#include "ui/CommandAvailability.h"
#include "ui/PictureBox.h"

#include <QLabel>

namespace vorunda {

void WindowSelectionView::setCaption(Caption caption, std::string_view text) {
    QLabel* label = nullptr;
    switch (caption) {
    case Caption::labMes:
        label = labels_.labMes;
        break;
    case Caption::labX1:
        label = labels_.labX1;
        break;
    case Caption::labY1:
        label = labels_.labY1;
        break;
    case Caption::labX2:
        label = labels_.labX2;
        break;
    case Caption::labY2:
        label = labels_.labY2;
        break;
    }
    // The string_view carries no terminator, so it is converted as UTF-8 with its explicit length.
    label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void WindowSelectionView::notify(SelectionEvent event) {
    // Each of the protocol's events has a row of its own in the window's table.
    switch (event) {
    case SelectionEvent::Start:
        applyAvailability(commands_, AvailabilityEvent::Start);
        break;
    case SelectionEvent::SqueezeApplied:
        applyAvailability(commands_, AvailabilityEvent::SqueezeApplied);
        break;
    case SelectionEvent::Redo:
        applyAvailability(commands_, AvailabilityEvent::Redo);
        break;
    }
}

void WindowSelectionView::setBusy(bool busy) {
    if (busy) {
        // The pointer lasts as long as the optional holds it, and reset ends it; a second
        // setBusy(true) replaces it with a fresh one.
        busyPointer_.emplace();
    } else {
        busyPointer_.reset();
    }
}

PictureSurface* WindowSelectionView::previewLayer(SqueezeHalf half) {
    // A half's enum value is used as the layer index, so the halves must stay 0 and 1 to match the
    // box's two layers.
    return &box_.previewLayer(static_cast<int>(half));
}

void WindowSelectionView::showPreview(std::optional<SqueezeHalf> half) {
    // An empty half becomes an empty index, which makes the box show its kept image again.
    box_.showPreview(half ? std::optional<int>(static_cast<int>(*half)) : std::nullopt);
}

} // namespace vorunda
