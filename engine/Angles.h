#pragma once

namespace vorunda {

// Angle factors taken from pi as 3.14159, not from the exact value: the pixel
// positions that the rotations and the squeeze round to depend on these.
inline constexpr double RAD_PER_DEG = 3.14159 / 180.0;
inline constexpr double DEG_PER_RAD = 180.0 / 3.14159;

} // namespace vorunda
