#pragma once

#include "engine/PictureSurface.h"
#include "selection/SelectionState.h"

namespace vorunda {

// Writes onto `surface` the colors the selection saved under the dots it
// shows, so that it holds the picture without them: the guide circle while a
// selection waits for a click, the first end's dot while it waits for the
// second, and the selected circle's dots while it waits for the half. The
// dots go in the reverse order of their drawing, so that where two share a
// pixel the color from before both comes back. Outside a selection, and on a
// surface that shows no dots, it changes nothing.
//
// One rule for the picture itself (before the third click squeezes it, or when
// a selection ends before that click), for the preview's copy of it, and for
// the copy that Copy puts on the clipboard and that tells whether the picture
// changed: those leave the guides out, as they are no part of the user's work.
void ClearShownDots(const SelectionState& selection, PictureSurface& surface);

} // namespace vorunda
