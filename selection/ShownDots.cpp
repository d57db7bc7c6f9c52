#include "selection/ShownDots.h"

namespace vorunda {

void ClearShownDots(const SelectionState& selection, PictureSurface& surface) {
    const ClickStage stage = selection.clickStage;
    if (!selectionInProgress(stage)) {
        return;
    }
    // The circle's dots exist from the second end on; before that the count
    // may be a former selection's.
    if (stage == ClickStage::WaitingHalf) {
        for (int i = selection.markerCount - 1; i >= 0; --i) {
            surface.writePixel(static_cast<float>(selection.markerX[i]),
                               static_cast<float>(selection.markerY[i]), selection.markerColor[i]);
        }
    }
    // The first end's dot: shown while the second end is awaited, written back
    // already once the circle was marked, where this writes what is there.
    if (stage != ClickStage::WaitingFirstEnd) {
        surface.writePixel(selection.firstPickX, selection.firstPickY, selection.firstPickColor);
    }
    for (int i = selection.guideCount - 1; i >= 0; --i) {
        surface.writePixel(static_cast<float>(selection.guideX[i]), selection.guideY[i],
                           selection.guideColor[i]);
    }
}

} // namespace vorunda
