#pragma once

#include "EngineState.h"
#include "PictureSurface.h"

namespace vorunda {

// The engine's operations, bound to the state they read and change and to the
// picture surface they take W and H from (and PaintCircle writes to). Like the
// rest of the program they take no arguments: the inputs are the fields of the
// state, set by the caller beforehand.
//
// Every cell they touch lies in the grids for whatever the selection accepts
// (R at most 150, a circle inside the guide disc). An operation whose disc or
// circle would reach past the grids' columns and rows 0 to 300 does nothing at
// all, rather than write outside them.
class ImageEngine {
public:
    ImageEngine(EngineState& state, PictureSurface& surface) : state_(state), surface_(surface) {}

    // Turns the guide disc of workGrid by turnAngle degrees about (R, R),
    // counter-clockwise on screen for a positive angle.
    void RotateDisc();

    // Squeezes the circle of radius circleRadius about (centerX, centerY) in
    // workGrid by stretchAmount degrees, the lower half towards its rim.
    void SqueezeCircle();
    void SqueezeLowerLeft();
    void SqueezeLowerRight();
    void SqueezeUpperLeft();
    void SqueezeUpperRight();

    // Writes the disc of radius circleRadius about (shownCenterX, shownCenterY)
    // from workGrid onto the surface.
    void PaintCircle();

private:
    EngineState& state_;
    PictureSurface& surface_;
};

// Turns the selected circle's centre (centerX, centerY) about (R, R) by
// turnAngle, the same turn RotateDisc gives the disc, so that the centre
// names the same pixels in the turned workGrid. Only the row is rounded.
void TurnCenter(EngineState& state);

} // namespace vorunda
