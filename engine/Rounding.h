#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorunda {

// The one conversion of a real to an integer used everywhere in the program:
// to the nearest integer, an exact half to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). Written out rather than left to
// the floating-point environment (std::lrint follows its rounding mode), so
// no change of the mode can alter a pixel: floor, the subtraction and fmod by
// 2 are exact for every double.
inline double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) {
        return below + 1.0;
    }
    if (fraction < 0.5) {
        return below;
    }
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

namespace detail {
// Rounds, then saturates rather than invoke undefined behaviour if a value
// ever left the range the data model keeps it in (NaN goes low).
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
} // namespace detail

// Rounds to a 16-bit target.
inline std::int16_t roundToInt16(double value) {
    return detail::roundAndSaturate<std::int16_t>(value);
}

// Rounds to a 32-bit target.
inline std::int32_t roundToInt32(double value) {
    return detail::roundAndSaturate<std::int32_t>(value);
}

} // namespace vorunda
