#include "selection/ShownDots.h"

namespace vorunda {

namespace {

// Each dot at the real coordinates it was drawn at, the last drawn first.
void clearMarkerDots(const SelectionState& selection, PictureSurface& surface) {
    for (int i = selection.markerCount - 1; i >= 0; --i) {
        surface.writePixel(static_cast<float>(selection.markerX[i]),
                           static_cast<float>(selection.markerY[i]), selection.markerColor[i]);
    }
}

void clearGuideDots(const SelectionState& selection, PictureSurface& surface) {
    for (int i = selection.guideCount - 1; i >= 0; --i) {
        surface.writePixel(static_cast<float>(selection.guideX[i]), selection.guideY[i],
                           selection.guideColor[i]);
    }
}

} // namespace

void ClearShownDots(const SelectionState& selection, PictureSurface& surface) {
    const ClickStage stage = selection.clickStage;
    if (!selectionInProgress(stage)) {
        return;
    }
    // The dots of this selection only, the last drawn first: in stage 1 the
    // marker table still holds the last selection's, and the first end's dot
    // shows in stage 2 only (the second click erased it before the markers).
    if (stage == ClickStage::WaitingHalf) {
        clearMarkerDots(selection, surface);
    } else if (stage == ClickStage::WaitingSecondEnd) {
        surface.writePixel(selection.firstPickX, selection.firstPickY, selection.firstPickColor);
    }
    clearGuideDots(selection, surface);
}

} // namespace vorunda
