#include "selection/SqueezeSteps.h"

#include "engine/Angles.h"
#include "engine/ImageEngine.h"

#include <cmath>

namespace vorunda {

namespace {

// Below this the diameter counts as vertical: slopes stay finite.
constexpr double MIN_EXTENT = 0.01;

// The turn in degrees, strictly between -90 and 90, that brings the diameter
// from its left end to its right end to the horizontal.
double diameterAngle(const SelectionState& selection) {
    double hd = double{selection.rightX} - selection.leftX;
    if (hd < MIN_EXTENT) {
        hd = MIN_EXTENT;
    }
    return std::atan((selection.rightY - selection.leftY) / hd) * DEG_PER_RAD;
}

// Turns the guide disc of workGrid and the circle's centre by `degrees`.
void turnBy(EngineState& engine, PictureSurface& surface, double degrees) {
    engine.turnAngle = degrees;
    ImageEngine(engine, surface).RotateDisc();
    TurnCenter(engine);
}

// Turns the disc back and paints the squeezed circle onto `surface`.
void turnBack(EngineState& engine, PictureSurface& surface) {
    engine.turnAngle = -engine.turnAngle;
    ImageEngine imageEngine(engine, surface);
    imageEngine.RotateDisc();
    imageEngine.PaintCircle();
}

} // namespace

bool insideSelectedCircle(const EngineState& engine, float x, float y) {
    const double u = x - engine.centerX;
    const double v = y - engine.centerY;
    return std::sqrt(u * u + v * v) < engine.circleRadius;
}

SqueezeHalf halfAt(const EngineState& engine, const SelectionState& selection, float x, float y) {
    double h = std::abs(selection.leftX - engine.centerX);
    if (h < MIN_EXTENT) {
        h = MIN_EXTENT;
    }
    const double k = std::abs(selection.leftY - engine.centerY);
    const double u = x - engine.centerX; // to the right of the centre
    const double v = engine.centerY - y; // upwards from the centre
    // The diameter's line through the centre falls from left to right on
    // screen (or is level) when the left end is the upper end.
    const bool below = selection.leftY == selection.topY ? v < u * (-k / h) : v < u * (k / h);
    return below ? SqueezeHalf::Forward : SqueezeHalf::Reverse;
}

void squeezeHalf(EngineState& engine, const SelectionState& selection, PictureSurface& surface,
                 SqueezeHalf half) {
    const double angle = diameterAngle(selection);
    turnBy(engine, surface, half == SqueezeHalf::Forward ? angle : angle + 180);
    ImageEngine(engine, surface).SqueezeCircle();
    turnBack(engine, surface);
}

void takeSelection(const EngineState& window, EngineState& engine) {
    engine.workGrid = window.workGrid;
    engine.markGrid = window.markGrid;
    engine.guideRadius = window.guideRadius;
    engine.circleRadius = window.circleRadius;
    engine.centerX = window.centerX;
    engine.centerY = window.centerY;
    engine.shownCenterX = window.shownCenterX;
    engine.shownCenterY = window.shownCenterY;
    engine.stretchAmount = window.stretchAmount;
    engine.turnAngle = window.turnAngle;
}

} // namespace vorunda
