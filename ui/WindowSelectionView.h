#pragma once

#include "ui/BusyPointer.h"
#include "selection/SelectionView.h"

#include <optional>

namespace vorunda {

class Form1;

// The click protocol's view on the main window: its captions go to labMes and
// the coordinate readouts, its availability events to the window's table, and
// its busy pointer to the whole program, and its previews to picOne's preview
// layers.
class WindowSelectionView : public SelectionView {
public:
    explicit WindowSelectionView(Form1& form) : form_(form) {}

    void setCaption(Caption caption, std::string_view text) override;
    void applyAvailability(AvailabilityEvent event) override;
    void setBusy(bool busy) override;
    PictureSurface* previewLayer(SqueezeHalf half) override;
    void showPreview(std::optional<SqueezeHalf> half) override;

private:
    Form1& form_;
    std::optional<BusyPointer> busyPointer_;
};

} // namespace vorunda
