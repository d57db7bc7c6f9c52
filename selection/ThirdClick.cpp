#include "history/PictureStep.h"
#include "selection/SelectionProtocol.h"
#include "selection/SqueezeSteps.h"

// The protocol's third click and its parts: the steps of SqueezeSteps.h run
// on the picture itself and on the window's state.

namespace vorunda {

bool SelectionProtocol::ThirdClick(float x, float y) {
    if (!insideSelectedCircle(state_.engine, x, y)) {
        return false;
    }

    BusyScope busy(view_);
    preview_.hide();
    ClearDots();
    std::unique_ptr<PictureSnapshot> before = picOne_.takeSnapshot();
    squeezeHalf(state_.engine, state_.selection, picOne_,
                halfAt(state_.engine, state_.selection, x, y));
    history_.record(std::make_unique<PictureStep>(picOne_, SQUEEZE_STEP, std::move(before)));
    view_.setCaption(Caption::labMes, {});
    view_.applyAvailability(AvailabilityEvent::SqueezeApplied);
    return true;
}

void SelectionProtocol::ClearDots() {
    clearDots(state_.selection, picOne_);
}

bool SelectionProtocol::IsOnForwardSide(float x, float y) const {
    return halfAt(state_.engine, state_.selection, x, y) == SqueezeHalf::Forward;
}

void SelectionProtocol::TurnForward() {
    turnBy(state_.engine, picOne_, diameterAngle(state_.selection));
}

void SelectionProtocol::TurnReverse() {
    turnBy(state_.engine, picOne_, diameterAngle(state_.selection) + 180);
}

void SelectionProtocol::TurnBack() {
    turnBack(state_.engine, picOne_);
}

} // namespace vorunda
