// The protocol's third click and its steps: which half of the selected circle
// was clicked, the dots cleared, the disc turned so that the diameter lies
// level with that half below it, the squeeze, and the turn back that paints
// the circle. Also what the dots keep when the picture under them is replaced.

#include "engine/Angles.h"
#include "engine/ImageEngine.h"
#include "ui/selection/SelectionProtocol.h"

#include <cmath>

namespace vorunda {

namespace {

// Below this the diameter counts as vertical: slopes stay finite.
constexpr double MIN_EXTENT = 0.01;

} // namespace

bool SelectionProtocol::ThirdClick(float x, float y) {
    const EngineState& engine = state_.engine;
    // Strictly inside the selected circle.
    const double u = x - engine.centerX;
    const double v = y - engine.centerY;
    if (!(std::sqrt(u * u + v * v) < engine.circleRadius)) {
        return false;
    }

    BusyScope busy(view_);
    ClearDots();
    if (IsOnForwardSide(x, y)) {
        TurnForward();
    } else {
        TurnReverse();
    }
    ImageEngine(state_.engine, picOne_).SqueezeCircle();
    TurnBack();
    view_.setCaption(Caption::labMes, {});
    view_.applyAvailability(AvailabilityEvent::SqueezeApplied);
    return true;
}

void SelectionProtocol::ClearDots() {
    const SelectionState& selection = state_.selection;
    // Each at the real coordinates it was drawn at, the last drawn first.
    for (int i = selection.markerCount - 1; i >= 0; --i) {
        picOne_.writePixel(static_cast<float>(selection.markerX[i]),
                           static_cast<float>(selection.markerY[i]), selection.markerColor[i]);
    }
    for (int i = selection.guideCount - 1; i >= 0; --i) {
        picOne_.writePixel(static_cast<float>(selection.guideX[i]), selection.guideY[i],
                           selection.guideColor[i]);
    }
}

void SelectionProtocol::PictureReplaced() {
    SelectionState& selection = state_.selection;
    for (int i = 0; i < selection.guideCount; ++i) {
        selection.guideColor[i] =
            picOne_.readPixel(static_cast<float>(selection.guideX[i]), selection.guideY[i]);
    }
    for (int i = 0; i < selection.markerCount; ++i) {
        selection.markerColor[i] = picOne_.readPixel(static_cast<float>(selection.markerX[i]),
                                                     static_cast<float>(selection.markerY[i]));
    }
    selection.firstPickColor = picOne_.readPixel(selection.firstPickX, selection.firstPickY);
}

bool SelectionProtocol::IsOnForwardSide(float x, float y) const {
    const EngineState& engine = state_.engine;
    const SelectionState& selection = state_.selection;
    double h = std::abs(selection.leftX - engine.centerX);
    if (h < MIN_EXTENT) {
        h = MIN_EXTENT;
    }
    const double k = std::abs(selection.leftY - engine.centerY);
    const double u = x - engine.centerX; // to the right of the centre
    const double v = engine.centerY - y; // upwards from the centre
    // The diameter's line through the centre falls from left to right on
    // screen (or is level) when the left end is the upper end.
    if (selection.leftY == selection.topY) {
        return v < u * (-k / h);
    }
    return v < u * (k / h);
}

double SelectionProtocol::DiameterAngle() const {
    const SelectionState& selection = state_.selection;
    double hd = double{selection.rightX} - selection.leftX;
    if (hd < MIN_EXTENT) {
        hd = MIN_EXTENT;
    }
    return std::atan((selection.rightY - selection.leftY) / hd) * DEG_PER_RAD;
}

void SelectionProtocol::TurnForward() {
    TurnBy(DiameterAngle());
}

void SelectionProtocol::TurnReverse() {
    TurnBy(DiameterAngle() + 180);
}

void SelectionProtocol::TurnBy(double degrees) {
    EngineState& engine = state_.engine;
    engine.turnAngle = degrees;
    ImageEngine(engine, picOne_).RotateDisc();
    TurnCenter(engine);
}

void SelectionProtocol::TurnBack() {
    EngineState& engine = state_.engine;
    engine.turnAngle = -engine.turnAngle;
    ImageEngine imageEngine(engine, picOne_);
    imageEngine.RotateDisc();
    imageEngine.PaintCircle();
}

} // namespace vorunda
