#pragma once

// The click protocol run on a picture in memory, with a view that writes down
// everything the protocol shows besides the picture, in the order it shows it.

#include "engine/ImageEngine.h"
#include "selection/SelectionProtocol.h"
#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"
#include "tests/support/EngineReference.h"
#include "tests/support/MemorySurface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorunda::test {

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

inline std::string nameOf(SelectionEvent event) {
    switch (event) {
    case SelectionEvent::Start:
        return "Start";
    case SelectionEvent::SqueezeApplied:
        return "SqueezeApplied";
    case SelectionEvent::Redo:
        return "Redo";
    }
    return "?";
}

// Writes down what the protocol shows besides the picture, one line a call:
// "busy on", "busy off", "labX1 = 62", "event Start".
class TranscriptView : public SelectionView {
public:
    void setCaption(Caption caption, std::string_view text) override {
        log.push_back(nameOf(caption) + " = " + std::string(text));
    }
    void notify(SelectionEvent event) override { log.push_back("event " + nameOf(event)); }
    void setBusy(bool busy) override { log.push_back(busy ? "busy on" : "busy off"); }

    std::vector<std::string> log;
};

// The state the protocol works on, which the window owns. It is large: it
// lives on the heap, as the window's does.
struct ProtocolState {
    EngineState engine;
    SelectionState selection;
};

struct ProtocolSession {
    explicit ProtocolSession(MemorySurface picture = distinctSurface(BOX_W, BOX_H))
        : surface(std::move(picture)) {
        state->engine.stretchAmount = 7;
    }

    ClickStage stage() const { return state->selection.clickStage; }
    const SelectionState& selection() const { return state->selection; }
    const EngineState& engine() const { return state->engine; }

    std::unique_ptr<ProtocolState> state = std::make_unique<ProtocolState>();
    MemorySurface surface;
    TranscriptView view;
    StepHistory history;
    SelectionProtocol protocol{state->engine, state->selection, surface, view, history};
};

struct Point {
    float x;
    float y;
};

} // namespace vorunda::test
