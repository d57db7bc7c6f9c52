/*
 * Records a pan by its direction alone: undo pans the opposite way and redo pans the same way
 * again.
 */
#include "history/PanStep.h"

namespace vorunda {

PanStep::PanStep(PictureSurface& picture, PanDirection direction, const PictureSnapshot& before)
    : picture_(picture), direction_(direction), obsolete_(picture.showsSnapshot(before)) {}

void PanStep::undo() {
    panPicture(picture_, opposite(direction_));
}

void PanStep::redo() {
    panPicture(picture_, direction_);
}

} // namespace vorunda
