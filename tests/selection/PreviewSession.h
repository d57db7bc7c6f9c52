#pragma once

// The click protocol on a picture in memory with a view that keeps the
// preview's layers in memory too, and the circles the preview tests select.

#include "tests/selection/ProtocolSession.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace vorunda::test {

// A layer that counts how often it was drawn afresh: each drawing starts by
// copying the picture in with one writeBlock.
class CountingLayer : public MemorySurface {
public:
    using MemorySurface::MemorySurface;
    void writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) override {
        ++drawings;
        MemorySurface::writeBlock(block, colors, stride);
    }
    int drawings = 0;
};

class LayerView : public SilentView {
public:
    PictureSurface* previewLayer(SqueezeHalf half) override {
        return &layers[static_cast<std::size_t>(half)];
    }
    void showPreview(std::optional<SqueezeHalf> half) override { shown = half; }

    const CountingLayer& layer(SqueezeHalf half) const {
        return layers[static_cast<std::size_t>(half)];
    }
    int drawings() const { return layers[0].drawings + layers[1].drawings; }

    std::array<CountingLayer, 2> layers{CountingLayer(BOX_W, BOX_H), CountingLayer(BOX_W, BOX_H)};
    std::optional<SqueezeHalf> shown;
};

struct PreviewSession {
    explicit PreviewSession(int stretch) {
        state->engine.stretchAmount = static_cast<std::int16_t>(stretch);
    }
    std::unique_ptr<ProtocolState> state = std::make_unique<ProtocolState>();
    MemorySurface surface = distinctSurface(BOX_W, BOX_H);
    LayerView view;
    StepHistory history;
    SelectionProtocol protocol{state->engine, state->selection, surface, view, history};
};

// A circle given by its centre, radius and the angle of its diameter on
// screen (counter-clockwise from the right), selected by clicking the ends.
struct Selection {
    double centerX;
    double centerY;
    double radius;
    double degrees;

    Point end(double sign) const {
        const double angle = degrees * std::numbers::pi / 180.0;
        return {static_cast<float>(std::round(centerX + sign * radius * std::cos(angle))),
                static_cast<float>(std::round(centerY - sign * radius * std::sin(angle)))};
    }
    // A point halfway between the centre and the rim, off the diameter on
    // one side (+1) or the other (-1).
    Point inHalf(double sign) const {
        const double angle = degrees * std::numbers::pi / 180.0;
        return {static_cast<float>(centerX + sign * radius / 2 * std::sin(angle)),
                static_cast<float>(centerY + sign * radius / 2 * std::cos(angle))};
    }
};

inline void select(PreviewSession& session, const Selection& circle) {
    session.protocol.Start();
    const Point first = circle.end(1);
    const Point second = circle.end(-1);
    session.protocol.MouseDown(first.x, first.y);
    session.protocol.MouseDown(second.x, second.y);
    ASSERT_EQ(session.state->selection.clickStage, ClickStage::WaitingHalf);
}

} // namespace vorunda::test
