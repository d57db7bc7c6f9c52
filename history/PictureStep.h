#pragma once

#include "engine/PictureSurface.h"
#include "history/Step.h"

#include <memory>
#include <string>

namespace vorunda {

// A step that replaced the picture, or a part of it: a squeeze, or やり直し.
// It keeps the whole picture as it was before, the surface's own snapshot,
// and taking it back or again exchanges that with the picture shown.
class PictureStep : public Step {
public:
    // `before` is a snapshot of `picture` taken just before the change.
    PictureStep(PictureSurface& picture, std::string_view name,
                std::unique_ptr<PictureSnapshot> before);

    void undo() override;
    void redo() override;
    std::string_view text() const override { return name_; }
    std::size_t size() const override;
    bool isObsolete() const override { return obsolete_; }

private:
    PictureSurface& picture_;
    std::string name_;
    // The picture before the step while it is done, after it while undone.
    std::unique_ptr<PictureSnapshot> other_;
    bool obsolete_;
};

} // namespace vorunda
