#pragma once

#include "tests/support/MemorySurface.h"

namespace vorunda::test {

// A selected circle, the turn that brings its diameter to the horizontal with
// the clicked half below it, and the stretch amount.
struct SqueezeInput {
    int guideRadius;
    int circleRadius;
    double centerX;
    int centerY;
    double turnAngle;
    int stretchAmount;
};

// What the squeeze of that circle must paint onto `picture`, from the engine
// called directly: the disc and the centre turned, the squeeze, the turn back
// and the painting. The reference the window's and the protocol's results are
// compared with.
MemorySurface squeezedByEngine(MemorySurface picture, const SqueezeInput& in);

} // namespace vorunda::test
