// The engine against the step-by-step form of its operations: the same grids,
// marks, point tables and painted pixels, bit for bit, over many random
// pictures, circles, angles and stretch amounts.

#include "LiteralEngine.h"
#include "WriteLogSurface.h"
#include "engine/ImageEngine.h"
#include "engine/PixelGrid.h"
#include "engine/Rounding.h"
#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace vorunda::test {
namespace {

// Where two states first differ, or empty if they do not.
std::string firstDifference(const EngineState& engine, const EngineState& literal) {
    std::ostringstream out;
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            if (engine.workGrid.at(x, y) != literal.workGrid.at(x, y)) {
                out << "workGrid (" << x << ", " << y << "): " << engine.workGrid.at(x, y)
                    << " instead of " << literal.workGrid.at(x, y);
                return out.str();
            }
            if (engine.markGrid.at(x, y) != literal.markGrid.at(x, y)) {
                out << "markGrid (" << x << ", " << y << "): " << int{engine.markGrid.at(x, y)}
                    << " instead of " << int{literal.markGrid.at(x, y)};
                return out.str();
            }
        }
    }
    const SqueezeTables& a = engine.squeeze;
    const SqueezeTables& b = literal.squeeze;
    if (a.squeezeCount != b.squeezeCount) {
        out << "squeezeCount " << a.squeezeCount << " instead of " << b.squeezeCount;
        return out.str();
    }
    if (a.squeezeDx != b.squeezeDx || a.squeezeDy != b.squeezeDy) {
        return "squeezeDx or squeezeDy";
    }
    if (a.squeezeRho != b.squeezeRho) {
        return "squeezeRho";
    }
    if (a.squeezeAngle != b.squeezeAngle) {
        return "squeezeAngle";
    }
    if (a.squeezeLift != b.squeezeLift) {
        return "squeezeLift";
    }
    if (a.squeezeColor != b.squeezeColor) {
        return "squeezeColor";
    }
    return {};
}

// A picture, a guide disc and a circle inside it, as Start and the first two
// clicks would leave them, with a turn and a stretch amount for the third.
struct Scenario {
    int width;
    int height;
    std::int16_t circleRadius;
    double shownCenterX;
    std::int16_t shownCenterY;
    double turnAngle;
    std::int16_t stretchAmount;

    std::string describe() const {
        std::ostringstream out;
        out << width << " x " << height << ", r " << circleRadius << " at (" << shownCenterX << ", "
            << shownCenterY << "), angle " << turnAngle << ", k " << stretchAmount;
        return out.str();
    }
};

class ScenarioSource {
public:
    explicit ScenarioSource(unsigned seed) : random_(seed) {}

    int integer(int low, int high) {
        return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1));
    }
    double real(double low, double high) {
        return low + (high - low) * (static_cast<double>(random_()) / 4294967296.0);
    }

    Scenario next() {
        Scenario s{};
        s.width = integer(30, 300);
        s.height = integer(30, 300);
        const int guide = roundToInt16(std::min(s.width, s.height) / 2.0);
        s.circleRadius = static_cast<std::int16_t>(integer(6, std::max(6, guide - 3)));
        // Keep the circle inside the guide disc: its centre at most
        // R - r - 1.5 from (R, R).
        const double room = std::max(0.0, guide - s.circleRadius - 1.5) / std::sqrt(2.0);
        const int halves = integer(0, 2); // whole, half or any fraction
        double offsetX = real(-room, room);
        offsetX = halves == 0   ? std::trunc(offsetX)
                  : halves == 1 ? std::trunc(offsetX) + 0.5
                                : offsetX;
        if (std::abs(offsetX) > room) {
            offsetX = 0.0;
        }
        s.shownCenterX = guide + offsetX;
        s.shownCenterY = static_cast<std::int16_t>(guide + std::trunc(real(-room, room)));
        const int angleKind = integer(0, 5);
        s.turnAngle = angleKind == 0   ? 0.0
                      : angleKind == 1 ? 180.0
                      : angleKind == 2 ? 90.0
                                       : real(-90.0, 270.0);
        s.stretchAmount = static_cast<std::int16_t>(integer(3, 15));
        return s;
    }

private:
    std::mt19937 random_;
};

void select(EngineState& state, const Scenario& s) {
    state.guideRadius = roundToInt16(std::min(s.width, s.height) / 2.0);
    state.circleRadius = s.circleRadius;
    state.centerX = s.shownCenterX;
    state.centerY = s.shownCenterY;
    state.shownCenterX = s.shownCenterX;
    state.shownCenterY = s.shownCenterY;
    state.stretchAmount = s.stretchAmount;
    state.turnAngle = s.turnAngle;
}

// Both forms side by side: each its own state and its own surface.
struct Pair {
    explicit Pair(int width, int height)
        : engineSurface(width, height), literalSurface(width, height),
          engineState(std::make_unique<EngineState>()),
          literalState(std::make_unique<EngineState>()) {
        paintDistinct(engineSurface);
        paintDistinct(literalSurface);
        capture(engineSurface, engineState->origGrid, engineState->workGrid);
        capture(literalSurface, literalState->origGrid, literalState->workGrid);
    }

    WriteLogSurface engineSurface;
    WriteLogSurface literalSurface;
    std::unique_ptr<EngineState> engineState;
    std::unique_ptr<EngineState> literalState;
};

// The engine's share of one third click, step by step on both forms.
void thirdClick(Pair& pair, const Scenario& s) {
    SCOPED_TRACE(s.describe());
    ImageEngine engine(*pair.engineState, pair.engineSurface);
    select(*pair.engineState, s);
    select(*pair.literalState, s);

    engine.RotateDisc();
    literal::RotateDisc(*pair.literalState, pair.literalSurface);
    ASSERT_EQ(firstDifference(*pair.engineState, *pair.literalState), "") << "after the turn";

    TurnCenter(*pair.engineState);
    TurnCenter(*pair.literalState);
    engine.SqueezeCircle();
    literal::SqueezeCircle(*pair.literalState, pair.literalSurface);
    ASSERT_EQ(firstDifference(*pair.engineState, *pair.literalState), "") << "after the squeeze";

    pair.engineState->turnAngle = -pair.engineState->turnAngle;
    pair.literalState->turnAngle = -pair.literalState->turnAngle;
    engine.RotateDisc();
    literal::RotateDisc(*pair.literalState, pair.literalSurface);
    ASSERT_EQ(firstDifference(*pair.engineState, *pair.literalState), "") << "after the turn back";

    pair.engineSurface.writes.clear();
    pair.literalSurface.writes.clear();
    engine.PaintCircle();
    literal::PaintCircle(*pair.literalState, pair.literalSurface);
    ASSERT_EQ(pair.engineSurface.writes.size(), pair.literalSurface.writes.size());
    ASSERT_TRUE(pair.engineSurface.writes == pair.literalSurface.writes) << "painted pixels";
}

// Whole third clicks, two on each picture so that the second one meets the
// marks and table entries the first left behind.
TEST(EngineEquivalence, ThirdClicksOnRandomPictures) {
    ScenarioSource source(20240611);
    for (int picture = 0; picture < 40; ++picture) {
        Scenario first = source.next();
        Pair pair(first.width, first.height);
        thirdClick(pair, first);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        Scenario second = source.next();
        second.width = first.width;
        second.height = first.height;
        const int guide = roundToInt16(std::min(first.width, first.height) / 2.0);
        second.circleRadius =
            static_cast<std::int16_t>(std::min<int>(second.circleRadius, std::max(6, guide - 3)));
        second.shownCenterX = guide + std::fmod(second.shownCenterX, 1.0);
        second.shownCenterY = static_cast<std::int16_t>(guide);
        thirdClick(pair, second);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// The squeeze on its own, about centres with any fraction (an exact half
// included) and circles that may touch row 0, where a mark outlives the
// squeeze and feeds the gap fill of the next.
TEST(EngineEquivalence, SqueezesAboutAnyCenter) {
    ScenarioSource source(77);
    Pair pair(BOX_W, BOX_H);
    ImageEngine engine(*pair.engineState, pair.engineSurface);
    for (int squeeze = 0; squeeze < 60; ++squeeze) {
        const auto r = static_cast<std::int16_t>(source.integer(6, 60));
        const int kind = source.integer(0, 2);
        double centerX = source.real(r, BOX_W - 1 - r);
        centerX = kind == 0 ? std::trunc(centerX) : kind == 1 ? std::trunc(centerX) + 0.5 : centerX;
        // One in four at the top, where the disc's first row is row 0.
        const auto centerY = static_cast<std::int16_t>(
            source.integer(0, 3) == 0 ? r - 1 : source.integer(r - 1, BOX_H - 1 - r));
        const auto stretch = static_cast<std::int16_t>(source.integer(3, 15));
        for (EngineState* state : {pair.engineState.get(), pair.literalState.get()}) {
            state->circleRadius = r;
            state->centerX = centerX;
            state->centerY = centerY;
            state->stretchAmount = stretch;
        }
        SCOPED_TRACE("r " + std::to_string(r) + " at (" + std::to_string(centerX) + ", " +
                     std::to_string(centerY) + ")");
        engine.SqueezeCircle();
        literal::SqueezeCircle(*pair.literalState, pair.literalSurface);
        ASSERT_EQ(firstDifference(*pair.engineState, *pair.literalState), "");
    }
}

// Circles larger than the point tables were first laid out for (r >= 107) on
// the largest area, and the largest guide disc (R = 150).
TEST(EngineEquivalence, LargestCirclesAndDisc) {
    const Scenario cases[] = {
        {300, 300, 107, 150.0, 150, 33.0, 9},
        {300, 300, 147, 150.5, 150, -71.25, 15},
        {299, 300, 120, 149.0, 151, 200.0, 3},
    };
    for (const Scenario& s : cases) {
        Pair pair(s.width, s.height);
        thirdClick(pair, s);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace vorunda::test
