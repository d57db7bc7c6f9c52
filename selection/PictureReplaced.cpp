#include "selection/SelectionProtocol.h"

// What the dots keep when the picture under them is replaced.

namespace vorunda {

void SelectionProtocol::PictureReplaced() {
    for (int i = 0; i < selection_.guideCount; ++i) {
        selection_.guideColor[i] =
            picOne_.readPixel(static_cast<float>(selection_.guideX[i]), selection_.guideY[i]);
    }
    for (int i = 0; i < selection_.markerCount; ++i) {
        selection_.markerColor[i] = picOne_.readPixel(static_cast<float>(selection_.markerX[i]),
                                                      static_cast<float>(selection_.markerY[i]));
    }
    selection_.firstPickColor = picOne_.readPixel(selection_.firstPickX, selection_.firstPickY);
}

} // namespace vorunda
