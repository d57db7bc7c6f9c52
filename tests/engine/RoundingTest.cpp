#include "engine/Rounding.h"

#include <gtest/gtest.h>

namespace vorunda {
namespace {

struct RoundingCase {
    double value;
    std::int32_t expected;
};

class RoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingTest, NearestWithHalvesToEven) {
    const RoundingCase c = GetParam();
    EXPECT_EQ(roundToInt32(c.value), c.expected);
    EXPECT_EQ(roundToInt16(c.value), static_cast<std::int16_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Values, RoundingTest,
                         ::testing::Values(RoundingCase{0.5, 0}, RoundingCase{1.5, 2},
                                           RoundingCase{2.5, 2}, RoundingCase{-2.5, -2},
                                           RoundingCase{-0.5, 0}, RoundingCase{-1.5, -2},
                                           RoundingCase{106.5, 106}, RoundingCase{107.5, 108},
                                           RoundingCase{0.49999999999999994, 0},
                                           RoundingCase{2.5000000000000004, 3},
                                           RoundingCase{-2.7, -3}, RoundingCase{3.2, 3},
                                           RoundingCase{0.0, 0}, RoundingCase{-0.0, 0}));

TEST(RoundingTest, SaturatesOutsideTheTarget) {
    EXPECT_EQ(roundToInt16(40000.0), 32767);
    EXPECT_EQ(roundToInt16(-40000.0), -32768);
}

} // namespace
} // namespace vorunda
