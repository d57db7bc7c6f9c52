#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace vorunda {

// The one conversion of a real to an integer used everywhere in the program:
// to the nearest integer, an exact half to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). Written out rather than left to
// the floating-point environment, so no rounding-mode change can alter a pixel.
inline double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below; // exact for every double
    if (fraction > 0.5) {
        return below + 1.0;
    }
    if (fraction < 0.5) {
        return below;
    }
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

namespace detail {
// The plain form: round, then saturate rather than invoke undefined behaviour
// if a value ever left the range the data model keeps it in (NaN goes low).
template <typename Int> Int roundAndSaturate(double value) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()))) {
        return std::numeric_limits<Int>::min();
    }
    if (rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(rounded);
}

// The same result, taken in integers and without branches for every value
// whose rounding cannot leave the target: the engine rounds a quarter of a
// million positions per squeeze. Doubling is exact, conversion to an integer
// truncates whatever the rounding mode, so floor(2v) tells whether the
// fraction of v is at least a half and 2v == floor(2v) whether it is exactly
// a half.
template <typename Int> [[gnu::always_inline]] inline Int roundTo(double value) {
    constexpr double safeMagnitude = std::numeric_limits<Int>::max();
    if (!(std::fabs(value) < safeMagnitude)) [[unlikely]] {
        return roundAndSaturate<Int>(value);
    }
    const double twice = value + value;
    const auto truncated = static_cast<std::int64_t>(twice);
    const double truncatedBack = static_cast<double>(truncated);
    const std::int64_t floorOfTwice = truncated - (truncatedBack > twice ? 1 : 0);
    const std::int64_t below = floorOfTwice >> 1;     // floor(v)
    const std::int64_t halfOrMore = floorOfTwice & 1; // fraction >= 0.5
    const std::int64_t exact = truncatedBack == twice ? 1 : 0;
    // Up when the fraction exceeds a half, or is a half and floor(v) is odd.
    const std::int64_t up = halfOrMore & ((exact ^ 1) | below);
    return static_cast<Int>(below + up);
}
} // namespace detail

// Rounds to a 16-bit target.
inline std::int16_t roundToInt16(double value) {
    return detail::roundTo<std::int16_t>(value);
}

// Rounds to a 32-bit target.
inline std::int32_t roundToInt32(double value) {
    return detail::roundTo<std::int32_t>(value);
}

// Rounds values[0 .. count - 1] into out[0 .. count - 1], each exactly as
// roundToInt32 rounds it, several at a time where the processor allows: the
// disc rotation rounds two coordinates for each of some 35,000 points per turn.
void roundToInt32(const double* values, std::int32_t* out, std::size_t count);

} // namespace vorunda
