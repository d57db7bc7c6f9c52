// The number text of the coordinate readouts: the single-precision value in
// its shortest decimal form, a whole number as its digits alone.

#include "selection/SelectionProtocol.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vorunda::test {
namespace {

struct TextCase {
    float value;
    const char* text;
};

void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.text;
}

const TextCase TEXTS[] = {
    {0.0f, "0"},
    {62.0f, "62"},
    {300.0f, "300"}, // the widest picture's outside column
    {-1.0f, "-1"},
    {12.5f, "12.5"},
    {-0.5f, "-0.5"},
    {299.75f, "299.75"},
    // Shortest text that reads back as the same single-precision value, not
    // the value's full decimal expansion (106.3f is 106.3000030517578125).
    {106.3f, "106.3"},
    {0.1f, "0.1"},
    {62.4f, "62.4"},
    {1.0f / 3.0f, "0.33333334"},
    {211.99998f, "211.99998"},
};

class CoordinateTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CoordinateTextTest, IsTheShortestDecimalOfTheSinglePrecisionValue) {
    EXPECT_EQ(coordinateText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Readouts, CoordinateTextTest, ::testing::ValuesIn(TEXTS));

} // namespace
} // namespace vorunda::test
