#pragma once

#include "ui/BusyPointer.h"
#include "ui/selection/SelectionView.h"

#include <optional>

namespace vorunda {

class Form1;

// The click protocol's view on the main window: its captions go to labMes and
// the coordinate readouts, its availability events to the window's table, and
// its busy pointer to the whole program, its previews to picOne's preview
// layers, and what a squeeze replaces to the window's step history.
class WindowSelectionView : public SelectionView {
public:
    explicit WindowSelectionView(Form1& form) : form_(form) {}

    void setCaption(Caption caption, std::string_view text) override;
    void applyAvailability(AvailabilityEvent event) override;
    void setBusy(bool busy) override;
    // The previews go to picOne's layers; the squeeze's square to the history.
    PictureSurface* previewLayer(SqueezeHalf half) override;
    void showPreview(std::optional<SqueezeHalf> half) override;
    void squeezing(PixelBlock square) override;

private:
    Form1& form_;
    std::optional<BusyPointer> busyPointer_;
};

} // namespace vorunda
