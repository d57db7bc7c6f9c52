#pragma once

#include "EngineScratch.h"
#include "PixelGrid.h"

#include <cstdint>
#include <vector>

namespace vorunda {

// Point tables of the hemisphere squeeze. Each quadrant refills entries 0 to
// squeezeCount - 1; later entries keep whatever an earlier quadrant or squeeze
// left there. They hold 9001 points per quadrant (every circle up to radius
// 106) and grow for larger circles, so any circle that fits a 300 x 300 area
// can be squeezed.
struct SqueezeTables {
    static constexpr std::size_t INITIAL_POINTS = 9001;
    static constexpr std::size_t INITIAL_COLORS = 100001;

    std::vector<std::int16_t> squeezeDx = std::vector<std::int16_t>(INITIAL_POINTS);
    std::vector<std::int16_t> squeezeDy = std::vector<std::int16_t>(INITIAL_POINTS);
    std::vector<double> squeezeRho = std::vector<double>(INITIAL_POINTS);
    std::vector<double> squeezeAngle = std::vector<double>(INITIAL_POINTS);
    std::vector<double> squeezeLift = std::vector<double>(INITIAL_POINTS);
    std::vector<Color> squeezeColor = std::vector<Color>(INITIAL_COLORS);
    std::int32_t squeezeCount = 0;
};

// Everything the image engine reads and changes, owned by the main window for
// its whole life and created zero-filled with it.
struct EngineState {
    // The picture as at the last Open or Start (Redo paints it back).
    PixelGrid origGrid;
    // Where the rotation and the squeeze work.
    PixelGrid workGrid;
    // Pixels written by the current squeeze. A mark set in row 0 survives every
    // later squeeze: each squeeze clears rows 1 to H only.
    MarkGrid markGrid;

    SqueezeTables squeeze;

    // R: the guide disc has radius R about column R, row R (0 to 150).
    std::int16_t guideRadius = 0;
    // r: radius of the selected circle (6 or more once selected).
    std::int16_t circleRadius = 0;
    // Centre of the selected circle in workGrid; turned with the guide disc.
    double centerX = 0.0;
    std::int16_t centerY = 0;
    // Centre of the selected circle on screen; never turned.
    double shownCenterX = 0.0;
    std::int16_t shownCenterY = 0;
    // k: degrees the half-sphere turns in a squeeze, 3 to 15 once set.
    std::int16_t stretchAmount = 0;
    // Degrees RotateDisc turns the guide disc, counter-clockwise on screen.
    double turnAngle = 0.0;

    // Where the operations work; reused from call to call.
    EngineScratch scratch;
};

} // namespace vorunda
