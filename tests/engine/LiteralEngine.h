#pragma once

#include "engine/EngineState.h"
#include "engine/PictureSurface.h"

namespace vorunda::test::literal {

// The engine's operations written out step by step, as plainly as possible:
// fixed tables filled in the order described, one pass after another, every
// rounding through roundHalfEven. The engine itself shares work between
// points and lays its grids out for speed; these are what it must match, bit
// for bit, in the grids, the marks, the point tables and the surface.
void RotateDisc(EngineState& state, const PictureSurface& surface);
void SqueezeCircle(EngineState& state, const PictureSurface& surface);
void SqueezeLowerLeft(EngineState& state);
void SqueezeLowerRight(EngineState& state);
void SqueezeUpperLeft(EngineState& state);
void SqueezeUpperRight(EngineState& state);
void PaintCircle(const EngineState& state, PictureSurface& surface);

} // namespace vorunda::test::literal
