/*
 * Runs the engine's squeeze steps directly on a copy of a picture, to give the result expected
 * from a selected circle.
 */
#include "tests/support/EngineReference.h"

#include "engine/ImageEngine.h"
#include "engine/PixelGrid.h"

#include <memory>

namespace vorunda::test {

MemorySurface squeezedByEngine(MemorySurface picture, const SqueezeInput& in) {
    // The engine's state is large: on the heap, as the window keeps it.
    auto state = std::make_unique<EngineState>();
    // Both grids are filled from the picture before the engine is built over it, and the centre is
    // set as both its value and its shown value.
    capture(picture, state->origGrid, state->workGrid);
    state->guideRadius = static_cast<std::int16_t>(in.guideRadius);
    state->circleRadius = static_cast<std::int16_t>(in.circleRadius);
    state->centerX = state->shownCenterX = in.centerX;
    state->centerY = state->shownCenterY = static_cast<std::int16_t>(in.centerY);
    state->stretchAmount = static_cast<std::int16_t>(in.stretchAmount);

    ImageEngine engine(*state, picture);
    state->turnAngle = in.turnAngle;
    engine.RotateDisc();
    TurnCenter(*state);
    engine.SqueezeCircle();
    // The turn back uses the negated angle, so a turn of 180 is undone by -180 before the
    // painting.
    state->turnAngle = -in.turnAngle;
    engine.RotateDisc();
    engine.PaintCircle();
    return picture;
}

} // namespace vorunda::test
