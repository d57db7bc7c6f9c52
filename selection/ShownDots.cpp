#include "selection/ShownDots.h"

#include "selection/SqueezeSteps.h"

namespace vorunda {

void ClearShownDots(const SelectionState& selection, PictureSurface& surface) {
    const ClickStage stage = selection.clickStage;
    if (!selectionInProgress(stage)) {
        return;
    }
    // The dots of this selection only, the last drawn first: in stage 1 the
    // marker table still holds the last selection's, and the first end's dot
    // shows in stage 2 only (the second click erased it before the markers).
    if (stage == ClickStage::WaitingHalf) {
        clearDots(selection, surface);
        return;
    }
    if (stage == ClickStage::WaitingSecondEnd) {
        surface.writePixel(selection.firstPickX, selection.firstPickY, selection.firstPickColor);
    }
    clearGuideDots(selection, surface);
}

} // namespace vorunda
