#pragma once

namespace vorunda {

// Window layouts and positions are given in twips: 15 to a logical pixel, as
// at the usual screen setting. Qt scales logical pixels on a high-density
// screen.
inline constexpr int TWIPS_PER_PIXEL = 15;

} // namespace vorunda
