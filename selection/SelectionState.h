#pragma once

#include "engine/PictureSurface.h"

#include <array>
#include <cstdint>

namespace vorunda {

// Where the click protocol stands.
enum class ClickStage : std::int16_t {
    Idle = 0,             // nothing selected: a click does nothing
    WaitingFirstEnd = 1,  // guide circle shown
    WaitingSecondEnd = 2, // first end taken
    WaitingHalf = 3,      // selected circle marked, waiting for the half to shrink
    Done = 4,             // squeeze applied: a click does nothing
};

// Whether a selection waits for one of its three clicks.
constexpr bool selectionInProgress(ClickStage stage) {
    return stage == ClickStage::WaitingFirstEnd || stage == ClickStage::WaitingSecondEnd ||
           stage == ClickStage::WaitingHalf;
}

// The selection state of the click protocol, owned by the main window and
// zero-filled with it. The values the engine reads (guide radius, circle
// radius, the centres) live in EngineState; everything else is here.
//
// Invariant: at most 75 of the 301 entries of the guide and marker tables are
// ever filled (72 guide dots; 72 circle dots, the centre and two quarter points).
struct SelectionState {
    static constexpr int DOT_CAPACITY = 301;

    ClickStage clickStage = ClickStage::Idle;

    // Guide circle dots: x unrounded, y rounded, and the color under each.
    std::array<double, DOT_CAPACITY> guideX{};
    std::array<std::int16_t, DOT_CAPACITY> guideY{};
    std::array<Color, DOT_CAPACITY> guideColor{};
    int guideCount = 0;

    // The two ends in click order; entry 1 after the evenness adjustment.
    std::array<float, 2> pickX{};
    std::array<std::int16_t, 2> pickY{};

    // The first end, rounded, and the color under its marker dot.
    std::int16_t firstPickX = 0;
    std::int16_t firstPickY = 0;
    Color firstPickColor = 0;

    // The end with the smaller x (the second click when both are equal), the
    // other end, and the smaller of the two y.
    float leftX = 0;
    std::int16_t leftY = 0;
    float rightX = 0;
    std::int16_t rightY = 0;
    std::int16_t topY = 0;

    // Marker dots of the selected circle, its centre and its quarter points.
    std::array<double, DOT_CAPACITY> markerX{};
    std::array<double, DOT_CAPACITY> markerY{};
    std::array<Color, DOT_CAPACITY> markerColor{};
    int markerCount = 0;
};

} // namespace vorunda
