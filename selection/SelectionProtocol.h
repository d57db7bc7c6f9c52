#pragma once

#include "engine/EngineState.h"
#include "engine/PictureSurface.h"
#include "history/StepHistory.h"
#include "selection/SelectionState.h"
#include "selection/SelectionView.h"
#include "selection/SqueezePreview.h"

#include <string>
#include <string_view>

namespace vorunda {

// The one interactive protocol of the program. Start draws the guide circle;
// the first and second clicks give the two ends of a diameter of a circle
// inside it; the third click names the half to make smaller and applies the
// squeeze; Redo paints back the picture of the last Start (or Open).
//
// Where it stands is selection.clickStage: 0 idle, 1 waiting for the
// first end, 2 for the second, 3 for the half, 4 done. Start sets 1, Redo 0, an
// accepted click adds 1 after its step ran; a rejected click changes nothing
// the user can see, and clicks in stages 0 and 4 do nothing.
//
// The squeeze and Redo are steps the user can take back: each is recorded in
// `history` as it is made, unless it left the picture as it was.
//
// The engine's state and the selection are the window's, which owns them for
// its whole life; the protocol works on them in place.
//
// Without a window: `SilentView view; StepHistory history;
// SelectionProtocol p(engine, selection, surface, view, history);` then set
// engine.stretchAmount and call Start, MouseDown, ... in turn.
class SelectionProtocol {
public:
    // The names of the two steps in the Edit menu.
    static constexpr std::string_view SQUEEZE_STEP = "縮み";
    static constexpr std::string_view REDO_STEP = "やり直し";

    SelectionProtocol(EngineState& engine, SelectionState& selection, PictureSurface& picOne,
                      SelectionView& view, StepHistory& history);

    // The window's handlers: Start, Redo, a mouse press anywhere on the
    // picture (any button) and a pointer move over it, in pixels.
    void Start();
    void Redo();
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    // The pointer left the picture (the box, or onto its border).
    void MouseLeave();

    // Ends a selection in progress (stages 1 to 3) as Redo does, without
    // painting the picture back: every dot drawn since Start is cleared, the
    // last drawn first, the stage is 0 and the captions are empty. Outside a
    // selection it does nothing.
    void EndSelection();

    // The picture under the dots was replaced (an Open during a selection): the
    // dots went with the old picture, so what lies under each one now is the
    // new picture's own color. Saving that keeps the dots' later clearing from
    // writing pieces of the old picture into the new one.
    void PictureReplaced();

    // The preview of the third click: on or off, shown again at once for a
    // new stretch amount, and worked out anew when the grids are captured
    // anew (an Open, or an Open given an empty name) or a step of the history
    // was undone or taken again, at the pointer's last position.
    void SetPreviewOn(bool on);
    void StretchChanged();
    void GridsCaptured();
    void StepUndoneOrReapplied();
    const SqueezePreview& preview() const { return preview_; }

    // The steps of the three clicks; each says whether it accepted the click.
    // The stage is advanced by MouseDown, not by the steps.
    bool FirstClick(float x, float y);
    bool SecondClick(float x, float y);
    bool ThirdClick(float x, float y);

    // Parts of the third click, open for tests.
    // Writes back the colors saved under the dots the selection shows, the
    // last drawn first (ShownDots.h), so that each pixel gets the color it had
    // before Start, also where dots share a pixel.
    void ClearDots();
    // Whether (x, y) lies strictly below the diameter's line on screen.
    bool IsOnForwardSide(float x, float y) const;

private:
    void drawMarker(double x, double y);
    void clearCaptions();

    EngineState& engine_;
    SelectionState& selection_;
    PictureSurface& picOne_;
    SelectionView& view_;
    StepHistory& history_;
    SqueezePreview preview_;
};

// A coordinate as the readouts show it: the single-precision value in the
// shortest decimal text that reads back as that value ("62", "12.5", "-1").
std::string coordinateText(float value);

} // namespace vorunda
