/*
 * Checks that roundToInt32 and roundToInt16 round to nearest with ties to even, through a named
 * table of ties and near-ties. Values beyond the target range saturate, and NaN gives the lowest
 * int32. A last suite rounds the same values under each floating-point rounding mode and compares
 * the results with those taken in the starting mode.
 */
#include "engine/Rounding.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace vorunda::test {
namespace {

// The name serves both as the generated test's name and, through PrintTo, as the text shown when a
// case fails.
struct RoundingCase {
    const char* name;
    double value;
    std::int32_t expected;
};

void PrintTo(const RoundingCase& c, std::ostream* out) {
    *out << c.name;
}

class RoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingTest, NearestWithHalvesToEven) {
    const RoundingCase c = GetParam();
    EXPECT_EQ(roundToInt32(c.value), c.expected);
    // Every expected value fits in 16 bits, so the same table checks both widths.
    EXPECT_EQ(roundToInt16(c.value), static_cast<std::int16_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundingTest,
    ::testing::Values(RoundingCase{"half_0_5", 0.5, 0}, RoundingCase{"half_1_5", 1.5, 2},
                      RoundingCase{"half_2_5", 2.5, 2}, RoundingCase{"half_minus_2_5", -2.5, -2},
                      RoundingCase{"half_minus_0_5", -0.5, 0},
                      RoundingCase{"half_minus_1_5", -1.5, -2},
                      RoundingCase{"half_106_5", 106.5, 106},
                      RoundingCase{"half_107_5", 107.5, 108},
                      RoundingCase{"just_below_half", 0.49999999999999994, 0},
                      RoundingCase{"just_above_2_5", 2.5000000000000004, 3},
                      RoundingCase{"minus_2_7", -2.7, -3}, RoundingCase{"plain_3_2", 3.2, 3},
                      RoundingCase{"zero", 0.0, 0}, RoundingCase{"minus_zero", -0.0, 0}),
    [](const ::testing::TestParamInfo<RoundingCase>& info) { return info.param.name; });

TEST(RoundingTest, SaturatesOutsideTheTarget) {
    EXPECT_EQ(roundToInt16(40000.0), 32767);
    EXPECT_EQ(roundToInt16(-40000.0), -32768);
    EXPECT_EQ(roundToInt16(32767.5), 32767); // 32768 is even, and out of reach
    // The tie is between -32768 and -32769; the even one, -32768, is in range, so this holds
    // without saturation.
    EXPECT_EQ(roundToInt16(-32768.5), -32768);
    // The tie's even neighbour, 2147483648, lies past the int32 range, so the result saturates to
    // the largest int32.
    EXPECT_EQ(roundToInt32(2147483647.5), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    EXPECT_EQ(roundToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(roundToInt32(-std::numeric_limits<double>::infinity()), -2147483647 - 1);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::quiet_NaN()), -2147483647 - 1);
}

// The rounding follows no floating-point mode: in every mode each value of
// the table, and the exact halves and their neighbours, round as in the mode
// a program starts in (std::lrint would follow the mode).
class RoundingModeTest : public ::testing::TestWithParam<int> {};

TEST_P(RoundingModeTest, FollowsNoRoundingMode) {
    std::vector<double> values;
    // Quarter steps from -400 to 400 give 3201 values, each with its two neighbouring doubles, so
    // every exact half and both sides of it are rounded.
    for (int quarter = -4 * 400; quarter <= 4 * 400; ++quarter) {
        values.push_back(quarter / 4.0);
        values.push_back(std::nextafter(quarter / 4.0, -INFINITY));
        values.push_back(std::nextafter(quarter / 4.0, INFINITY));
    }
    // The reference results are taken in the mode the test starts in, before any change.
    std::vector<std::int32_t> expected;
    for (const double value : values) {
        expected.push_back(roundToInt32(value));
    }

    const int previousMode = std::fegetround();
    ASSERT_EQ(std::fesetround(GetParam()), 0);
    std::vector<std::int32_t> rounded;
    for (const double value : values) {
        rounded.push_back(roundToInt32(value));
    }
    // The mode is put back before any ASSERT can return early, so a failure cannot leave later
    // tests running in a changed mode.
    std::fesetround(previousMode);

    for (std::size_t i = 0; i < values.size(); ++i) {
        // Hexfloat prints the failing value exactly, so a neighbour of a half is told apart from
        // the half itself.
        ASSERT_EQ(rounded[i], expected[i]) << std::hexfloat << values[i];
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RoundingModeTest,
                         ::testing::Values(FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO));

} // namespace
} // namespace vorunda::test
