#pragma once

#include "engine/PictureSurface.h"
#include "selection/SelectionEvent.h"

#include <optional>
#include <string_view>

namespace vorunda {

// The captions the click protocol writes: the instruction line and the
// coordinate readouts.
enum class Caption { labMes, labX1, labY1, labX2, labY2 };

// The two halves of the selected circle a third click can name: the one
// strictly below the diameter's line on screen, and the other.
enum class SqueezeHalf { Forward = 0, Reverse = 1 };

// What the click protocol needs of the window besides the picture: captions,
// word of what it did (the window switches its commands) and the busy
// pointer. The main window provides the real one; SilentView lets the
// protocol run on a picture surface with no window.
class SelectionView {
public:
    virtual ~SelectionView() = default;
    // `text` is UTF-8.
    virtual void setCaption(Caption caption, std::string_view text) = 0;
    // The protocol did `event`; the window switches its commands for it.
    virtual void notify(SelectionEvent event) = 0;
    virtual void setBusy(bool busy) = 0;

    // Where the picture a third click on `half` would leave is drawn: a
    // surface of the picture's size, apart from the picture and never shown
    // but through showPreview, keeping what was drawn on it until it is drawn
    // on again. nullptr: this view shows no previews.
    virtual PictureSurface* previewLayer(SqueezeHalf) { return nullptr; }
    // Shows the layer of `half` in place of the picture, or, given nothing,
    // the picture again. Called again for the half shown when its layer was
    // drawn anew (another stretch amount, another picture): the view then
    // shows the layer as it is now.
    virtual void showPreview(std::optional<SqueezeHalf>) {}
};

// Shows the view's busy pointer from construction to destruction.
class BusyScope {
public:
    explicit BusyScope(SelectionView& view) : view_(view) { view_.setBusy(true); }
    ~BusyScope() { view_.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    SelectionView& view_;
};

// Shows nothing: for computing, in-process, what the program makes of a
// picture, the clicks and the stretch amount.
class SilentView : public SelectionView {
public:
    void setCaption(Caption, std::string_view) override {}
    void notify(SelectionEvent) override {}
    void setBusy(bool) override {}
};

} // namespace vorunda
