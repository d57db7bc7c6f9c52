/*
 * Keeps the view's squeeze preview in step with the pointer, the stage and the stretch amount.
 * Each public call records its input and then runs update. update finds the half under the pointer
 * and has ready draw that half's layer if it is missing or was drawn at another stretch. It then
 * passes the half to show, which tells the view only when the half differs from the one last told.
 */
#include "selection/SqueezePreview.h"

#include "engine/Rounding.h"
#include "selection/ShownDots.h"
#include "selection/SqueezeSteps.h"

namespace vorunda {

namespace {

// The half's underlying value indexes the two-slot arrays drawn_ and drawnStretch_.
constexpr std::size_t indexOf(SqueezeHalf half) {
    return static_cast<std::size_t>(half);
}

} // namespace

SqueezePreview::SqueezePreview(const EngineState& engine, const SelectionState& selection,
                               const PictureSurface& picture, SelectionView& view)
    : windowEngine_(engine), selection_(selection), picture_(picture), view_(view) {}

SqueezePreview::~SqueezePreview() = default;

void SqueezePreview::setOn(bool on) {
    on_ = on;
    update();
}

void SqueezePreview::pointAt(float x, float y) {
    pointer_ = std::array{x, y};
    update();
}

void SqueezePreview::pointerLeft() {
    pointer_.reset();
    update();
}

void SqueezePreview::hide() {
    show(std::nullopt);
}

void SqueezePreview::forget() {
    // Clearing both flags makes the next ready call for each half redraw it, whatever stretch it
    // was drawn at.
    drawn_ = {};
    update();
}

void SqueezePreview::update() {
    if (!on_ || !pointer_ || selection_.clickStage != ClickStage::WaitingHalf ||
        !insideSelectedCircle(windowEngine_, (*pointer_)[0], (*pointer_)[1])) {
        hide();
        return;
    }
    const SqueezeHalf half = halfAt(windowEngine_, selection_, (*pointer_)[0], (*pointer_)[1]);
    bool redrawn = false;
    // A view with no layer for this half leaves the picture shown.
    if (!ready(half, redrawn)) {
        hide();
        return;
    }
    if (redrawn) {
        // The layer changed under the view, though the half may be the one
        // shown: the view is told again, and shows the new layer at once.
        shown_.reset();
    }
    show(half);
}

void SqueezePreview::show(std::optional<SqueezeHalf> half) {
    // Comparing first keeps moves within one half from calling the view at all.
    if (half != shown_) {
        shown_ = half;
        view_.showPreview(half);
    }
}

bool SqueezePreview::ready(SqueezeHalf half, bool& redrawn) {
    PictureSurface* const layer = view_.previewLayer(half);
    if (layer == nullptr) {
        return false;
    }
    const EngineState& window = windowEngine_;
    const std::size_t i = indexOf(half);
    // A layer drawn for this half at the window's current stretch is reused as it is. A new
    // stretch amount or a forget call sends it through the redraw below.
    if (drawn_[i] && drawnStretch_[i] == window.stretchAmount) {
        return true;
    }

    if (!engine_) {
        engine_ = std::make_unique<EngineState>();
    }
    EngineState& engine = *engine_;
    // The private engine is seeded from the window on every redraw, because squeezeHalf changes
    // its grids, centre and turn angle.
    takeSelection(window, engine);

    // The layer starts as the picture shown, dots and all, as the click does.
    const PixelBlock area{0, 0, roundToInt32(picture_.W()), roundToInt32(picture_.H())};
    pictureCopy_.resize(static_cast<std::size_t>(area.width) *
                        static_cast<std::size_t>(area.height));
    picture_.readBlock(area, pictureCopy_.data(), area.width);
    layer->writeBlock(area, pictureCopy_.data(), area.width);

    // Dots come off before the squeeze, in the same order ThirdClick uses, so the layer matches
    // what the click paints.
    ClearShownDots(selection_, *layer);
    squeezeHalf(engine, selection_, *layer, half);
    drawn_[i] = true;
    drawnStretch_[i] = window.stretchAmount;
    redrawn = true;
    return true;
}

} // namespace vorunda
