#pragma once

#include "selection/SelectionView.h"
#include "ui/BusyPointer.h"
#include "ui/CommandAvailability.h"

#include <optional>

class QLabel;

namespace vorunda {

class PictureBox;

// The labels the protocol's captions go to.
struct CaptionLabels {
    QLabel* labMes;
    QLabel* labX1;
    QLabel* labY1;
    QLabel* labX2;
    QLabel* labY2;
};

// The click protocol's view on the main window: its captions go to labMes and
// the coordinate readouts, its events to their rows of the window's
// availability table, its busy pointer to the whole program, and its previews
// to picOne's preview layers.
class WindowSelectionView : public SelectionView {
public:
    WindowSelectionView(CaptionLabels labels, SwitchedCommands commands, PictureBox& box)
        : labels_(labels), commands_(commands), box_(box) {}

    void setCaption(Caption caption, std::string_view text) override;
    void notify(SelectionEvent event) override;
    void setBusy(bool busy) override;
    PictureSurface* previewLayer(SqueezeHalf half) override;
    void showPreview(std::optional<SqueezeHalf> half) override;

private:
    CaptionLabels labels_;
    SwitchedCommands commands_;
    PictureBox& box_;
    std::optional<BusyPointer> busyPointer_;
};

} // namespace vorunda
