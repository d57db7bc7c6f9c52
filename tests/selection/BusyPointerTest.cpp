// Start, the third click and Redo change the picture only under the busy
// pointer, and take it away when they end; the first two clicks and a
// rejected third click do not show it.

#include "ProtocolSession.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorunda::test {
namespace {

// Keeps whether the busy pointer shows, and how often it was turned on.
class BusyWatchingView : public SilentView {
public:
    void setBusy(bool busy) override {
        busy_ = busy;
        turnedOn += busy ? 1 : 0;
    }
    bool busy() const { return busy_; }
    int turnedOn = 0;

private:
    bool busy_ = false;
};

// Counts the pixels written while the view shows the busy pointer, and those
// written while it does not.
class BusyCountingSurface : public MemorySurface {
public:
    BusyCountingSurface(const MemorySurface& picture, const BusyWatchingView& view)
        : MemorySurface(picture), view_(view) {}
    void writePixel(float x, float y, Color color) override {
        (view_.busy() ? writesWhileBusy : writesWhileIdle) += 1;
        MemorySurface::writePixel(x, y, color);
    }
    int writesWhileBusy = 0;
    int writesWhileIdle = 0;

private:
    const BusyWatchingView& view_;
};

TEST(BusyPointer, CoversStartTheThirdClickAndRedo) {
    BusyWatchingView view;
    BusyCountingSurface surface(distinctSurface(BOX_W, BOX_H), view);
    auto state = std::make_unique<ProtocolState>();
    state->engine.stretchAmount = 7;
    StepHistory history;
    SelectionProtocol protocol(state->engine, state->selection, surface, view, history);

    protocol.Start();
    EXPECT_EQ(view.turnedOn, 1);
    EXPECT_FALSE(view.busy());
    EXPECT_EQ(surface.writesWhileBusy, 72);
    EXPECT_EQ(surface.writesWhileIdle, 0);

    protocol.MouseDown(60, 100);
    protocol.MouseDown(140, 100);
    protocol.MouseDown(100, 140); // on the rim: rejected
    EXPECT_EQ(view.turnedOn, 1);
    // The first end's dot, its color back, and the 75 markers.
    EXPECT_EQ(surface.writesWhileIdle, 1 + 1 + 75);

    protocol.MouseDown(100, 120);
    EXPECT_EQ(state->selection.clickStage, ClickStage::Done);
    EXPECT_EQ(view.turnedOn, 2);
    EXPECT_FALSE(view.busy());
    protocol.Redo();
    EXPECT_EQ(view.turnedOn, 3);
    EXPECT_FALSE(view.busy());
    EXPECT_EQ(surface.writesWhileIdle, 1 + 1 + 75);
}

} // namespace
} // namespace vorunda::test
