#pragma once

namespace vorunda {

// Window layouts and positions are given in twips: 15 to a logical pixel, as
// at the usual screen setting. Qt scales logical pixels on a high-density
// screen. The unit lives with the About window, the one place that reckons in
// twips; the main window converts its layout's figures with it too.
inline constexpr int TWIPS_PER_PIXEL = 15;

} // namespace vorunda
