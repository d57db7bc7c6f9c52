#pragma once

#include "engine/EngineState.h"
#include "engine/PictureSurface.h"
#include "selection/SelectionState.h"
#include "selection/SelectionView.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vorunda {

// The squeeze shown under the pointer before the third click. While the
// selection waits for its third click and the pointer lies strictly inside the
// selected circle, the view shows, in place of the picture, the picture that a
// click there would leave: dots gone, the circle squeezed on the pointer's
// half. The picture itself is never written: what the view shows comes from
// a layer of its own (SelectionView::previewLayer).
//
// What is shown is what a click at the pointer would paint at every moment:
// each change of what the click would paint (a move, a new stretch amount, the
// stage, the picture under the selection) shows at once, with the pointer
// where it was last reported.
//
// Each half is worked out once per selection and stretch amount, on first
// need, by the third click's own steps (SqueezeSteps.h) on an engine state of
// its own seeded from the window's, so a click there paints exactly the
// layer's pixels and the window's state is untouched. Once worked out, a move
// within a half calls nothing, and a move into the other half only shows the
// other layer; neither allocates. A new stretch amount works out again only
// the half under the pointer; the other half's layer, made for another
// amount, is made again when the pointer goes there.
class SqueezePreview {
public:
    SqueezePreview(const EngineState& engine, const SelectionState& selection,
                   const PictureSurface& picture, SelectionView& view);
    ~SqueezePreview();

    // On by default; off, the picture is always shown.
    void setOn(bool on);
    bool on() const { return on_; }

    // The pointer is at (x, y) on the picture, or has left it.
    void pointAt(float x, float y);
    void pointerLeft();

    // Shows what the state now calls for at the pointer's last position: after
    // a change of stage, of the stretch amount or of the selection.
    void update();
    // Shows the picture until the next update.
    void hide();
    // The halves worked out so far no longer hold (a new selection, the grids
    // captured again, a step undone or taken again): each is worked out anew
    // on its next need, the one under the pointer at once.
    void forget();

    // The half shown, if any.
    std::optional<SqueezeHalf> shown() const { return shown_; }

private:
    // Makes sure the layer of `half` holds its squeeze for the current
    // selection and stretch; false when the view has no layer. Sets
    // `redrawn` when the layer was drawn now.
    bool ready(SqueezeHalf half, bool& redrawn);
    void show(std::optional<SqueezeHalf> half);

    const EngineState& windowEngine_;
    const SelectionState& selection_;
    const PictureSurface& picture_;
    SelectionView& view_;

    bool on_ = true;
    std::optional<std::array<float, 2>> pointer_;
    std::optional<SqueezeHalf> shown_;
    // Per half: worked out for the current selection, and at which stretch.
    std::array<bool, 2> drawn_{};
    std::array<std::int16_t, 2> drawnStretch_{};

    // Made on the first need and kept: the engine's grids and work tables,
    // and the picture as it stands, copied into a layer.
    std::unique_ptr<EngineState> engine_;
    std::vector<Color> pictureCopy_;
};

} // namespace vorunda
