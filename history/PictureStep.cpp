/*
 * Undo and redo both swap the held snapshot with the shown picture, so one snapshot serves both
 * directions.
 */
#include "history/PictureStep.h"

namespace vorunda {

// obsolete_ is declared after other_, so it is set only once the snapshot has been moved in.
PictureStep::PictureStep(PictureSurface& picture, std::string_view name,
                         std::unique_ptr<PictureSnapshot> before)
    : picture_(picture), name_(name), other_(std::move(before)),
      obsolete_(picture.showsSnapshot(*other_)) {}

void PictureStep::undo() {
    picture_.exchangeSnapshot(*other_);
}

void PictureStep::redo() {
    picture_.exchangeSnapshot(*other_);
}

std::size_t PictureStep::size() const {
    return sizeof(*this) + name_.capacity() + other_->bytes();
}

} // namespace vorunda
