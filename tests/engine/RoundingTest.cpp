#include "engine/Rounding.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace vorunda::test {
namespace {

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
    EXPECT_EQ(roundToInt16(-32768.5), -32768);
    EXPECT_EQ(roundToInt32(2147483647.5), 2147483647);
    EXPECT_EQ(roundToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(roundToInt32(-std::numeric_limits<double>::infinity()), -2147483647 - 1);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::quiet_NaN()), -2147483647 - 1);
}

// The conversion takes its floor and parity in integers; it must agree with the
// plain floor-and-compare form for every value, whatever its size, fraction or
// sign, the exact halves and their neighbours above all.
std::vector<double> awkwardValues() {
    std::vector<double> values;
    const auto withNeighbours = [&](double v) {
        values.push_back(v);
        values.push_back(std::nextafter(v, -INFINITY));
        values.push_back(std::nextafter(v, INFINITY));
        values.push_back(-values[values.size() - 3]);
        values.push_back(-values[values.size() - 3]);
        values.push_back(-values[values.size() - 3]);
    };
    for (int quarter = 0; quarter <= 4 * 400; ++quarter) {
        withNeighbours(quarter / 4.0);
    }
    for (double edge : {32766.5, 32767.0, 32767.5, 32768.0, 32768.5, 65535.5, 2147483646.5,
                        2147483647.0, 2147483647.5, 2147483648.0, 2147483648.5, 4503599627370495.5,
                        4503599627370496.0, 1e300, 5e-324}) {
        withNeighbours(edge);
    }
    std::mt19937_64 random(5);
    for (int n = 0; n < 20000; ++n) {
        const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 40) - 8);
        const double unit = static_cast<double>(random() >> 11) / 9007199254740992.0;
        withNeighbours(magnitude * unit);
    }
    return values;
}

TEST(RoundingTest, FastFormAgreesWithThePlainForm) {
    for (const double value : awkwardValues()) {
        ASSERT_EQ(roundToInt32(value), detail::roundAndSaturate<std::int32_t>(value))
            << std::hexfloat << value;
        ASSERT_EQ(roundToInt16(value), detail::roundAndSaturate<std::int16_t>(value))
            << std::hexfloat << value;
    }
}

// The batch form rounds several values at a time where it can, with the
// processor's own rounding when the floating-point mode allows it; every
// value, every group of fast and slow values, and every mode must give what
// the values give one by one.
class BatchRoundingTest : public ::testing::TestWithParam<int> {};

TEST_P(BatchRoundingTest, AgreesWithOneByOne) {
    std::vector<double> values = awkwardValues();
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(1.5);
    values.push_back(3e9);
    values.push_back(-2.5);
    values.push_back(0.5); // a count that is no multiple of four: the last ones alone
    ASSERT_NE(values.size() % 4, 0u);
    std::vector<std::int32_t> rounded(values.size());

    const int previousMode = std::fegetround();
    ASSERT_EQ(std::fesetround(GetParam()), 0);
    roundToInt32(values.data(), rounded.data(), values.size());
    std::fesetround(previousMode);

    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(rounded[i], roundToInt32(values[i])) << std::hexfloat << values[i];
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, BatchRoundingTest,
                         ::testing::Values(FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO));

} // namespace
} // namespace vorunda::test
