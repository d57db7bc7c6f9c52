#include "WriteLogSurface.h"
#include "engine/Angles.h"
#include "engine/DiscShape.h"
#include "engine/ImageEngine.h"
#include "engine/PixelGrid.h"
#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorunda::test {
namespace {

// A 213 x 221 picture captured into workGrid and a circle to squeeze.
class Squeeze : public ::testing::Test {
protected:
    Squeeze() : surface(BOX_W, BOX_H) {
        paintDistinct(surface);
        capture(surface, state->origGrid, state->workGrid);
    }

    void select(int radius, double centerX, int centerY, int stretch) {
        state->circleRadius = static_cast<std::int16_t>(radius);
        state->centerX = centerX;
        state->centerY = static_cast<std::int16_t>(centerY);
        state->shownCenterX = centerX;
        state->shownCenterY = static_cast<std::int16_t>(centerY);
        state->stretchAmount = static_cast<std::int16_t>(stretch);
    }

    ImageEngine engine() { return ImageEngine(*state, surface); }

    const PixelGrid& before() const { return state->origGrid; }
    const PixelGrid& after() const { return state->workGrid; }
    bool marked(int x, int y) const { return state->markGrid.at(x, y) != 0; }

    WriteLogSurface surface;
    std::unique_ptr<EngineState> state = std::make_unique<EngineState>();
};

bool inDisc(int radius, int dx, int dy) {
    if (dy <= -radius || dy >= radius) {
        return false;
    }
    const int w = halfWidth(radius, dy);
    return dx > -w && dx < w;
}

// With k = 3 every point lands on its own pixel: the disc keeps its colors and
// is marked throughout; below it, in each column, the first pixel under the
// lowest marked one takes that pixel's color. Nothing else changes.
TEST_F(Squeeze, ByThreeDegreesLeavesASmallDiscInPlace) {
    select(6, 100.0, 100, 3);
    engine().SqueezeCircle();
    for (int y = 0; y <= BOX_H; ++y) {
        for (int x = 0; x <= BOX_W; ++x) {
            const int dx = x - 100;
            const int dy = 100 - y;
            EXPECT_EQ(marked(x, y), inDisc(6, dx, dy)) << "(" << x << ", " << y << ")";
            const bool filled = !inDisc(6, dx, dy) && inDisc(6, dx, dy + 1);
            const Color expected = filled ? before().at(x, y - 1) : before().at(x, y);
            ASSERT_EQ(after().at(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

struct ColumnCase {
    std::string name;
    int stretch;
    // From row offset 6 (above the disc) down to -7, the row offset whose
    // old color the centre column holds afterwards, and whether it is marked.
    std::vector<std::pair<int, bool>> column;
};

void PrintTo(const ColumnCase& c, std::ostream* out) {
    *out << c.name;
}

class CenterColumn : public Squeeze, public ::testing::WithParamInterface<ColumnCase> {};

// The centre column of a circle of radius 6: the upper half stretched down over
// the centre row with one-row holes filled from above, the lower half crowded
// towards the rim, and with k = 15 points passing the rim and coming back.
TEST_P(CenterColumn, HoldsTheColorsOfTheseRows) {
    const ColumnCase c = GetParam();
    select(6, 100.0, 100, c.stretch);
    engine().SqueezeCircle();
    int offset = 6;
    for (const auto& [source, isMarked] : c.column) {
        SCOPED_TRACE("row offset " + std::to_string(offset));
        EXPECT_EQ(after().at(100, 100 - offset), before().at(100, 100 - source));
        EXPECT_EQ(marked(100, 100 - offset), isMarked);
        --offset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stretch, CenterColumn,
    ::testing::Values(ColumnCase{"k3",
                                 3,
                                 {{6, false},
                                  {5, true},
                                  {4, true},
                                  {3, true},
                                  {2, true},
                                  {1, true},
                                  {0, true},
                                  {-1, true},
                                  {-2, true},
                                  {-3, true},
                                  {-4, true},
                                  {-5, true},
                                  {-5, false},
                                  {-7, false}}},
                      // Offset 5 in place, 4 a filled hole; -6 filled from -4; -5 is gone.
                      ColumnCase{"k7",
                                 7,
                                 {{6, false},
                                  {5, true},
                                  {5, false},
                                  {4, true},
                                  {3, true},
                                  {2, true},
                                  {1, true},
                                  {0, true},
                                  {-1, true},
                                  {-2, true},
                                  {-3, true},
                                  {-4, true},
                                  {-4, false},
                                  {-7, false}}},
                      // The top pixel receives no point and keeps its color; the squeeze
                      // writes offset -6, outside the disc, and the fill the pixel below.
                      ColumnCase{"k15",
                                 15,
                                 {{6, false},
                                  {5, false},
                                  {5, true},
                                  {4, true},
                                  {3, true},
                                  {3, false},
                                  {2, true},
                                  {1, true},
                                  {0, true},
                                  {-2, true},
                                  {-3, true},
                                  {-4, true},
                                  {-5, true},
                                  {-5, false}}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

struct QuadrantCase {
    std::string name;
    int radius;
    std::int32_t leftPoints;
    std::int32_t rightPoints;
};

void PrintTo(const QuadrantCase& c, std::ostream* out) {
    *out << c.name;
}

class QuadrantSize : public ::testing::TestWithParam<QuadrantCase> {};

// Each quadrant operation fills the tables from index 0 and sets squeezeCount;
// circles of radius 107 and more outgrow the 9001 entries first laid out.
TEST_P(QuadrantSize, CountsThePointsItEnumerated) {
    const QuadrantCase c = GetParam();
    MemorySurface surface(300, 300);
    auto state = std::make_unique<EngineState>();
    state->circleRadius = static_cast<std::int16_t>(c.radius);
    state->centerX = 150.0;
    state->centerY = 150;
    state->stretchAmount = 7;
    ImageEngine engine(*state, surface);

    engine.SqueezeLowerLeft();
    EXPECT_EQ(state->squeeze.squeezeCount, c.leftPoints);
    engine.SqueezeLowerRight();
    EXPECT_EQ(state->squeeze.squeezeCount, c.rightPoints);
    engine.SqueezeUpperLeft();
    EXPECT_EQ(state->squeeze.squeezeCount, c.leftPoints);
    engine.SqueezeUpperRight();
    EXPECT_EQ(state->squeeze.squeezeCount, c.rightPoints);
    // The last point of the upper right quadrant: the end of the top row.
    const auto last = static_cast<std::size_t>(c.rightPoints - 1);
    ASSERT_GE(state->squeeze.squeezeDx.size(), last + 1);
    EXPECT_EQ(state->squeeze.squeezeDy[last], c.radius - 1);
    EXPECT_EQ(state->squeeze.squeezeDx[last], halfWidth(c.radius, c.radius - 1) - 1);
}

INSTANTIATE_TEST_SUITE_P(Radii, QuadrantSize,
                         ::testing::Values(QuadrantCase{"r6", 6, 24, 30},
                                           QuadrantCase{"r106", 106, 8770, 8876},
                                           QuadrantCase{"r107", 107, 8935, 9042},
                                           QuadrantCase{"r149", 149, 17364, 17513}),
                         [](const ::testing::TestParamInfo<QuadrantCase>& info) {
                             return info.param.name;
                         });

TEST_F(Squeeze, RefillsTheTablesFromIndexZeroAndLeavesLaterEntries) {
    constexpr std::int16_t UNTOUCHED = 999;
    std::fill(state->squeeze.squeezeDx.begin(), state->squeeze.squeezeDx.end(), UNTOUCHED);
    std::fill(state->squeeze.squeezeLift.begin(), state->squeeze.squeezeLift.end(), 999.0);
    select(6, 100.0, 100, 7);

    engine().SqueezeLowerLeft();
    // Table order: rows from the bottom (dy = -5, w = 3), each from the left.
    EXPECT_EQ(state->squeeze.squeezeDx[0], -2);
    EXPECT_EQ(state->squeeze.squeezeDy[0], -5);
    EXPECT_EQ(state->squeeze.squeezeDx[23], -1);
    EXPECT_EQ(state->squeeze.squeezeDy[23], 0);
    EXPECT_EQ(state->squeeze.squeezeDx[24], UNTOUCHED);
    EXPECT_EQ(state->squeeze.squeezeLift[24], 999.0);

    engine().SqueezeLowerRight();
    EXPECT_EQ(state->squeeze.squeezeDx[0], 0);
    EXPECT_EQ(state->squeeze.squeezeDx[29], 5);
    EXPECT_EQ(state->squeeze.squeezeDy[29], 0);
    EXPECT_EQ(state->squeeze.squeezeDx[30], UNTOUCHED);

    // After the write pass the angle is lowered by k and the lift follows it:
    // on the centre row (angle 0) the lift is rho * sin(-k).
    EXPECT_EQ(state->squeeze.squeezeAngle[29], -7.0);
    EXPECT_EQ(state->squeeze.squeezeRho[29], std::sqrt(11.0));
}

// With a centre on an exact half, round(centerX + dx) pairs neighbouring
// offsets: -3 and -2 give column 98, -1 and 0 column 100, 1 and 2 column 102,
// so the columns in between receive no point.
TEST_F(Squeeze, AboutAHalfColumnPairsNeighbouringOffsets) {
    select(6, 100.5, 100, 3);
    engine().SqueezeCircle();
    for (int y = 95; y <= 105; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_TRUE(marked(100, y));
        EXPECT_FALSE(marked(101, y));
        EXPECT_TRUE(marked(102, y));
        EXPECT_FALSE(marked(99, y));
        EXPECT_TRUE(marked(98, y));
    }
    // k = 3 sends every point to its own row, so the colors stay.
    EXPECT_EQ(after().at(101, 100), before().at(101, 100));
    EXPECT_EQ(after().at(100, 100), before().at(100, 100));
}

// The lower right quadrant gathers in column 100 what the lower left one has
// just written there (from offset -1, round(99.5) = 100), and moves it down a
// row as it does in the centre column with k = 7.
TEST_F(Squeeze, AboutAHalfColumnGathersWhatTheLeftQuadrantWrote) {
    select(6, 100.5, 100, 7);
    engine().SqueezeLowerLeft();
    std::vector<Color> leftColumn;
    for (int y = 0; y <= BOX_H; ++y) {
        leftColumn.push_back(after().at(100, y));
    }
    ASSERT_NE(leftColumn[101], before().at(100, 101));
    ASSERT_NE(leftColumn[102], before().at(100, 102));

    engine().SqueezeLowerRight();
    EXPECT_EQ(after().at(100, 102), leftColumn[101]);
    EXPECT_EQ(after().at(100, 103), leftColumn[102]);
    EXPECT_EQ(after().at(100, 104), leftColumn[103]);
}

// Marks in row 0 are never cleared: a squeeze that reached row 0 leaves marks
// that make every later squeeze fill row 1 below them, far from its circle.
TEST_F(Squeeze, RowZeroMarksFeedTheFillOfEveryLaterSqueeze) {
    select(6, 50.0, 5, 3); // the disc's top row is row 0, columns 48 to 52
    engine().SqueezeCircle();
    for (int x = 48; x <= 52; ++x) {
        ASSERT_TRUE(marked(x, 0)) << x;
    }
    ASSERT_FALSE(marked(47, 0));
    ASSERT_FALSE(marked(53, 0));

    // A fresh picture, and a circle far away.
    capture(surface, state->workGrid);
    select(6, 150.0, 150, 3);
    engine().SqueezeCircle();
    for (int x = 48; x <= 52; ++x) {
        EXPECT_TRUE(marked(x, 0)) << x;
        EXPECT_FALSE(marked(x, 1)) << x;
        EXPECT_EQ(after().at(x, 1), before().at(x, 0)) << x;
    }
    EXPECT_EQ(after().at(47, 1), before().at(47, 1));
    EXPECT_EQ(after().at(53, 1), before().at(53, 1));
}

TEST_F(Squeeze, PaintCircleWritesTheDiscQuadrantByQuadrant) {
    select(6, 100.0, 100, 7);
    engine().SqueezeCircle();
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            surface.at(x, y) = 0;
        }
    }
    engine().PaintCircle();

    // 97 pixels, the 11 of the centre row twice.
    ASSERT_EQ(surface.writes.size(), 108u);
    std::set<std::pair<float, float>> pixels;
    for (const PixelWrite& write : surface.writes) {
        pixels.insert({write.x, write.y});
    }
    EXPECT_EQ(pixels.size(), 97u);
    // Upper right first, from the centre; lower left last, ending left of it.
    EXPECT_EQ(surface.writes.front(), (PixelWrite{100.0f, 100.0f, after().at(100, 100)}));
    EXPECT_EQ(surface.writes.back(), (PixelWrite{99.0f, 100.0f, after().at(99, 100)}));
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            const Color expected = inDisc(6, x - 100, 100 - y) ? after().at(x, y) : 0;
            ASSERT_EQ(surface.at(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

// The surface receives the unrounded centre plus the offset; the grid column
// is round(shownCenterX + a), not round(shownCenterX) + a.
TEST_F(Squeeze, PaintCircleHandsTheSurfaceRealCoordinates) {
    select(6, 100.5, 100, 3);
    state->workGrid.at(100, 100) = 0x00AA0000;
    state->workGrid.at(102, 100) = 0x00BB0000;
    engine().PaintCircle();
    ASSERT_GE(surface.writes.size(), 3u);
    EXPECT_EQ(surface.writes[0], (PixelWrite{100.5f, 100.0f, 0x00AA0000}));
    EXPECT_EQ(surface.writes[1], (PixelWrite{101.5f, 100.0f, 0x00BB0000}));
    EXPECT_EQ(surface.writes[2], (PixelWrite{102.5f, 100.0f, 0x00BB0000}));
}

namespace {

// Calls visit(rho, dy, quotient) for every point (dx, dy) of every circle up
// to r = 150, dx from 0 (the paths depend on dx only through dx * dx), with
// the column's half-height rho and the quotient whose atan is its elevation.
template <typename Visit> void forEveryPointOfEveryCircle(Visit visit) {
    for (int r = 1; r <= 150; ++r) {
        for (int dy = 1 - r; dy <= r - 1; ++dy) {
            for (int dx = 0; dx < halfWidth(r, dy); ++dx) {
                double t1 = r * r - dx * dx;
                t1 = t1 < 0.01 ? 0.01 : t1;
                const double rho = std::sqrt(t1);
                double t2 = rho * rho - dy * dy;
                t2 = t2 < 0.01 ? 0.01 : t2;
                visit(rho, dy, dy / std::sqrt(t2));
            }
        }
    }
}

} // namespace

// The gather reads row centerY - dy instead of rounding centerY minus the
// gathered lift rho * sin(angle): the same row as long as the lift stays within
// a quarter pixel of dy. It does, by far, for every point of every circle.
TEST(SqueezeGather, LiftIsTheRowOffsetForEveryCircle) {
    double largestGap = 0.0;
    forEveryPointOfEveryCircle([&](double rho, int dy, double quotient) {
        const double angle = std::atan(quotient) * DEG_PER_RAD;
        const double lift = rho * std::sin(angle * RAD_PER_DEG);
        largestGap = std::max(largestGap, std::abs(lift - dy));
    });
    EXPECT_LT(largestGap, 1e-9);
}

// The squeeze takes the atan of each row dy above the centre and gives row -dy
// the same angles negated. That is exact only if atan(-q) is -atan(q) to the
// last bit for every quotient q a circle can form: checked for all of them.
TEST(SqueezeAngles, MirroredRowsHaveExactlyNegatedAngles) {
    int differing = 0;
    forEveryPointOfEveryCircle([&](double, int dy, double quotient) {
        if (dy > 0) {
            const double above = std::atan(quotient) * DEG_PER_RAD;
            const double below = std::atan(-quotient) * DEG_PER_RAD;
            differing +=
                std::bit_cast<std::uint64_t>(below) != std::bit_cast<std::uint64_t>(-above);
        }
    });
    EXPECT_EQ(differing, 0);
}

// A circle that would reach past the grids (the selection never produces
// one) is refused whole: no cell, mark, table entry or pixel changes.
TEST_F(Squeeze, RefusesACircleReachingPastTheGrids) {
    select(6, 3.0, 100, 7); // columns -2 to 8
    state->squeeze.squeezeCount = 77;
    const auto marksBefore = std::make_unique<MarkGrid>(state->markGrid);
    engine().SqueezeCircle();
    engine().SqueezeUpperRight();
    EXPECT_TRUE(after() == before());
    EXPECT_TRUE(state->markGrid == *marksBefore);
    EXPECT_EQ(state->squeeze.squeezeCount, 77);

    select(6, 100.0, 297, 7); // destinations down to row 303
    engine().SqueezeCircle();
    EXPECT_TRUE(after() == before());

    select(6, 100.0, 4, 7); // rows -1 to 9
    engine().PaintCircle();
    EXPECT_TRUE(surface.writes.empty());
}

} // namespace
} // namespace vorunda::test
