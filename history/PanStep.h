#pragma once

#include "engine/PictureSurface.h"
#include "history/Step.h"
#include "pan/CyclicPan.h"

namespace vorunda {

// A pan: it keeps no pixels, as the opposite pan takes it back bit for bit.
class PanStep : public Step {
public:
    // The name of every pan.
    static constexpr std::string_view NAME = "画像の移動";

    // `before` is a snapshot of `picture` taken just before the pan, only to
    // tell whether the pan changed it (a blank or evenly repeating picture
    // pans onto itself); it is not kept.
    PanStep(PictureSurface& picture, PanDirection direction, const PictureSnapshot& before);

    void undo() override;
    void redo() override;
    std::string_view text() const override { return NAME; }
    std::size_t size() const override { return sizeof(*this); }
    bool isObsolete() const override { return obsolete_; }

private:
    PictureSurface& picture_;
    PanDirection direction_;
    bool obsolete_;
};

} // namespace vorunda
