#include "selection/SelectionProtocol.h"

// What the dots keep when the picture under them is replaced.

namespace vorunda {

void SelectionProtocol::PictureReplaced() {
    SelectionState& selection = selection_;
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

} // namespace vorunda
