#include "WriteLogSurface.h"
#include "engine/DiscShape.h"
#include "engine/ImageEngine.h"
#include "engine/PixelGrid.h"
#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace vorunda::test {
namespace {

// A picture of the given size captured into workGrid, with the guide disc
// that Start would take for it: R = round(min(W, H) / 2).
class Rotation {
public:
    Rotation(int width, int height, double turnAngle) : surface(width, height) {
        paintDistinct(surface);
        capture(surface, state->origGrid, state->workGrid);
        state->guideRadius = static_cast<std::int16_t>(roundToInt32(std::min(width, height) / 2.0));
        state->turnAngle = turnAngle;
    }

    void run() { ImageEngine(*state, surface).RotateDisc(); }

    int radius() const { return state->guideRadius; }
    const PixelGrid& before() const { return state->origGrid; }
    const PixelGrid& after() const { return state->workGrid; }

    WriteLogSurface surface;
    std::unique_ptr<EngineState> state = std::make_unique<EngineState>();
};

// Applies the one-row fill below a disc: in each column of the disc, the cell
// just below its lowest cell takes that cell's color.
void fillBelowDisc(PixelGrid& grid, int radius, int lastRow) {
    for (int dx = 1 - radius; dx <= radius - 1; ++dx) {
        int lowest = -1;
        for (int dy = 1 - radius; dy <= radius - 1; ++dy) {
            const int w = halfWidth(radius, dy);
            if (dx > -w && dx < w) {
                lowest = std::max(lowest, radius - dy);
            }
        }
        if (lowest >= 0 && lowest + 1 <= lastRow) {
            grid.at(radius + dx, lowest + 1) = grid.at(radius + dx, lowest);
        }
    }
}

void expectGridsEqual(const PixelGrid& actual, const PixelGrid& expected) {
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            ASSERT_EQ(actual.at(x, y), expected.at(x, y)) << "(" << x << ", " << y << ")";
        }
    }
}

// The tables and marks a turn works with stay with the state from one call to
// the next; what a larger disc left in them must not reach a smaller one.
TEST(RotateDisc, LeftoversOfALargerTurnChangeNothing) {
    Rotation fresh(120, 100, 23.0);
    fresh.run();

    Rotation reused(120, 100, 41.0);
    reused.state->guideRadius = 150;
    reused.run();
    reused.state->workGrid = reused.state->origGrid;
    reused.state->guideRadius = fresh.state->guideRadius;
    reused.state->turnAngle = 23.0;
    reused.run();
    expectGridsEqual(reused.after(), fresh.after());
}

TEST(RotateDisc, AtZeroDegreesOnlyFillsTheRowBelowTheDisc) {
    Rotation rotation(BOX_W, BOX_H, 0.0);
    rotation.run();
    auto expected = std::make_unique<PixelGrid>(rotation.before());
    fillBelowDisc(*expected, rotation.radius(), BOX_H);
    expectGridsEqual(rotation.after(), *expected);
}

TEST(RotateDisc, At180DegreesTurnsTheDiscUpsideDownWithoutHoles) {
    Rotation rotation(BOX_W, BOX_H, 180.0);
    rotation.run();
    const int R = rotation.radius();
    auto expected = std::make_unique<PixelGrid>(rotation.before());
    for (int dy = 1 - R; dy <= R - 1; ++dy) {
        const int w = halfWidth(R, dy);
        for (int dx = 1 - w; dx <= w - 1; ++dx) {
            expected->at(R - dx, R + dy) = rotation.before().at(R + dx, R - dy);
        }
    }
    fillBelowDisc(*expected, R, BOX_H);
    expectGridsEqual(rotation.after(), *expected);
}

struct AngleCase {
    std::string name;
    int width;
    double angle;
};

void PrintTo(const AngleCase& c, std::ostream* out) {
    *out << c.name;
}

class CenterPixel : public ::testing::TestWithParam<AngleCase> {};

// Every other pixel of the disc is at least one pixel from the centre, and
// stays so when turned, so none can land on the centre cell.
TEST_P(CenterPixel, KeepsItsColorAtAnyAngle) {
    const AngleCase c = GetParam();
    Rotation rotation(c.width, BOX_H, c.angle);
    rotation.run();
    const int R = rotation.radius();
    EXPECT_EQ(rotation.after().at(R, R), rotation.before().at(R, R));
}

INSTANTIATE_TEST_SUITE_P(
    Angles, CenterPixel,
    ::testing::Values(AngleCase{"even_R_37", BOX_W, 37.0}, AngleCase{"even_R_45", BOX_W, 45.0},
                      AngleCase{"even_R_90", BOX_W, 90.0},
                      AngleCase{"even_R_minus_89_9", BOX_W, -89.9},
                      AngleCase{"even_R_135", BOX_W, 135.0},
                      AngleCase{"even_R_269_5", BOX_W, 269.5}, AngleCase{"odd_R_37", 210, 37.0},
                      AngleCase{"odd_R_211_25", 210, 211.25},
                      AngleCase{"odd_R_minus_1", 210, -1.0}),
    [](const ::testing::TestParamInfo<AngleCase>& info) { return info.param.name; });

// The cell that takes the color lies in row H: the fill runs to H inclusive.
TEST(RotateDisc, WithRadiusOneMovesOnlyTheSingleCellsColorDown) {
    Rotation rotation(2, 2, 37.0); // R = 1
    ASSERT_EQ(rotation.radius(), 1);
    rotation.run();
    auto expected = std::make_unique<PixelGrid>(rotation.before());
    expected->at(1, 2) = rotation.before().at(1, 1);
    expectGridsEqual(rotation.after(), *expected);
}

TEST(RotateDisc, WithRadiusZeroChangesNothing) {
    Rotation rotation(BOX_W, BOX_H, 90.0);
    rotation.state->guideRadius = 0;
    rotation.run();
    expectGridsEqual(rotation.after(), rotation.before());
}

// Destinations reach column and row 2R, so R = 151 would write past the grid.
TEST(RotateDisc, RefusesADiscLargerThanTheGrids) {
    Rotation rotation(300, 300, 90.0);
    rotation.state->guideRadius = 151;
    rotation.run();
    expectGridsEqual(rotation.after(), rotation.before());
}

// An odd smaller side rounds R up: the disc reaches column W, which holds
// NO_COLOR from the capture, and turning moves that like any other color;
// a turned pixel may also land in column W, outside the picture.
TEST(RotateDisc, MovesTheColumnJustOutsideTheAreaLikeAnyOther) {
    Rotation rotation(203, BOX_H, 180.0);
    ASSERT_EQ(rotation.radius(), 102);
    rotation.run();
    EXPECT_EQ(rotation.after().at(1, 102), NO_COLOR);                       // from (203, 102)
    EXPECT_EQ(rotation.after().at(203, 102), rotation.before().at(1, 102)); // and back
}

struct TableSizeCase {
    std::string name;
    int radius;
    DiscQuadrant quadrant;
    std::size_t points;
};

void PrintTo(const TableSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class QuadrantPoints : public ::testing::TestWithParam<TableSizeCase> {};

// The sizes of the rotation's tables (R = 150, the largest disc) and of the
// squeeze's quadrants (r = 6, 106 and 107).
TEST_P(QuadrantPoints, MatchTheDiscsRows) {
    const TableSizeCase c = GetParam();
    EXPECT_EQ(pointCount(c.radius, c.quadrant), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, QuadrantPoints,
    ::testing::Values(TableSizeCase{"R150_upper_right", 150, UPPER_RIGHT, 17741},
                      TableSizeCase{"R150_upper_left", 150, UPPER_LEFT, 17591},
                      TableSizeCase{"R150_lower_right", 150, LOWER_RIGHT, 17741},
                      TableSizeCase{"R150_lower_left", 150, LOWER_LEFT, 17591},
                      TableSizeCase{"r6_right", 6, LOWER_RIGHT, 30},
                      TableSizeCase{"r6_left", 6, UPPER_LEFT, 24},
                      TableSizeCase{"r106_right", 106, UPPER_RIGHT, 8876},
                      TableSizeCase{"r106_left", 106, LOWER_LEFT, 8770},
                      TableSizeCase{"r107_right", 107, LOWER_RIGHT, 9042},
                      TableSizeCase{"r107_left", 107, UPPER_LEFT, 8935},
                      TableSizeCase{"r1_right", 1, UPPER_RIGHT, 1},
                      TableSizeCase{"r1_left", 1, LOWER_LEFT, 0},
                      TableSizeCase{"r0", 0, UPPER_RIGHT, 0}),
    [](const ::testing::TestParamInfo<TableSizeCase>& info) { return info.param.name; });

} // namespace
} // namespace vorunda::test
