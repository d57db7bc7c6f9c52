#include "history/PictureStep.h"
#include "selection/SelectionProtocol.h"
#include "selection/ShownDots.h"
#include "selection/SqueezeSteps.h"

// The protocol's third click and its parts: the steps of SqueezeSteps.h run
// on the picture itself and on the window's state.

namespace vorunda {

bool SelectionProtocol::ThirdClick(float x, float y) {
    if (!insideSelectedCircle(engine_, x, y)) {
        return false;
    }

    BusyScope busy(view_);
    preview_.hide();
    ClearDots();
    std::unique_ptr<PictureSnapshot> before = picOne_.takeSnapshot();
    squeezeHalf(engine_, selection_, picOne_, halfAt(engine_, selection_, x, y));
    history_.record(std::make_unique<PictureStep>(picOne_, SQUEEZE_STEP, std::move(before)));
    view_.setCaption(Caption::labMes, {});
    view_.notify(SelectionEvent::SqueezeApplied);
    return true;
}

void SelectionProtocol::ClearDots() {
    ClearShownDots(selection_, picOne_);
}

bool SelectionProtocol::IsOnForwardSide(float x, float y) const {
    return halfAt(engine_, selection_, x, y) == SqueezeHalf::Forward;
}

} // namespace vorunda
