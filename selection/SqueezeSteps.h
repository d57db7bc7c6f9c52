#pragma once

#include "engine/EngineState.h"
#include "engine/PictureSurface.h"
#include "selection/SelectionState.h"
#include "selection/SelectionView.h"

namespace vorunda {

// The steps of a third click as plain functions of the state they read and
// the surface they paint, so that the click paints the picture and the
// preview paints a layer apart from it with the very same code.

// Whether (x, y) lies strictly inside the selected circle: the third click's
// test. `engine` holds the circle as an accepted second click left it.
bool insideSelectedCircle(const EngineState& engine, float x, float y);

// The half of the selected circle that (x, y) names: Forward when it lies
// strictly below the diameter's line on screen.
SqueezeHalf halfAt(const EngineState& engine, const SelectionState& selection, float x, float y);

// The whole squeeze of `half`: the disc turned so that the half lies below
// the level diameter, squeezed, turned back and painted onto `surface`.
// Changes workGrid, markGrid, the centre and turnAngle of `engine`.
void squeezeHalf(EngineState& engine, const SelectionState& selection, PictureSurface& surface,
                 SqueezeHalf half);

// Makes `engine` the state a third click would start from in `window`: the
// grids and every input of the turns and the squeeze. The work tables carry
// nothing from call to call and are left as they are; markGrid does (a mark
// in its row 0 lasts for good), so it is taken over whole.
void takeSelection(const EngineState& window, EngineState& engine);

} // namespace vorunda
