#pragma once

// The click protocol run on a picture in memory, with a view that writes down
// everything the protocol shows besides the picture, in the order it shows it.

#include "engine/ImageEngine.h"
#include "engine/MemorySurface.h"
#include "tests/support/DistinctPicture.h"
#include "tests/support/EngineReference.h"
#include "ui/selection/SelectionProtocol.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorunda::testing {

using test::squeezedByEngine;
using test::SqueezeInput;

inline constexpr std::string_view ASK_FIRST_END = "直径の片方の点をクリックして下さい";
inline constexpr std::string_view ASK_SECOND_END = "直径のもう片方の点をクリックして下さい";
inline constexpr std::string_view ASK_HALF = "円の中の縮めたい方をクリックして下さい";

inline std::string nameOf(Caption caption) {
    switch (caption) {
    case Caption::labMes:
        return "labMes";
    case Caption::labX1:
        return "labX1";
    case Caption::labY1:
        return "labY1";
    case Caption::labX2:
        return "labX2";
    case Caption::labY2:
        return "labY2";
    }
    return "?";
}

inline std::string nameOf(AvailabilityEvent event) {
    switch (event) {
    case AvailabilityEvent::Start:
        return "Start";
    case AvailabilityEvent::SqueezeApplied:
        return "SqueezeApplied";
    case AvailabilityEvent::Redo:
        return "Redo";
    default:
        // The protocol raises no other event.
        return "event " + std::to_string(static_cast<int>(event));
    }
}

// One line a call: "busy on", "busy off", "labX1 = 62", "event Start".
class RecordingView : public SelectionView {
public:
    void setCaption(Caption caption, std::string_view text) override {
        log.push_back(nameOf(caption) + " = " + std::string(text));
    }
    void applyAvailability(AvailabilityEvent event) override {
        log.push_back("event " + nameOf(event));
    }
    void setBusy(bool busy) override { log.push_back(busy ? "busy on" : "busy off"); }

    std::vector<std::string> log;
};

// A picture of the given size in which every pixel has its own color, none of
// them the marker blue.
using test::distinctSurface;

// The picture box's usual inner area: 213 x 221 gives a guide circle of radius
// 106 (half of 213, to the even neighbour) about (106, 106).
inline constexpr int BOX_W = 213;
inline constexpr int BOX_H = 221;

struct ProtocolSession {
    explicit ProtocolSession(MemorySurface picture = distinctSurface(BOX_W, BOX_H))
        : surface(std::move(picture)) {
        state->engine.stretchAmount = 7;
    }

    ClickStage stage() const { return state->selection.clickStage; }
    const SelectionState& selection() const { return state->selection; }
    const EngineState& engine() const { return state->engine; }

    // The window's state is large: it lives on the heap, as the window's does.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    MemorySurface surface;
    RecordingView view;
    SelectionProtocol protocol{*state, surface, view};
};

struct Point {
    float x;
    float y;
};

// How many pixels of two pictures of one size differ.
inline int differingPixels(const MemorySurface& a, const MemorySurface& b) {
    if (a.W() != b.W() || a.H() != b.H()) {
        ADD_FAILURE() << "pictures of different sizes";
        return -1;
    }
    int count = 0;
    for (int y = 0; y < static_cast<int>(a.H()); ++y) {
        for (int x = 0; x < static_cast<int>(a.W()); ++x) {
            count += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return count;
}

inline int countColor(const MemorySurface& surface, Color color) {
    int count = 0;
    for (int y = 0; y < static_cast<int>(surface.H()); ++y) {
        for (int x = 0; x < static_cast<int>(surface.W()); ++x) {
            count += surface.at(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

} // namespace vorunda::testing
