#pragma once

#include "engine/Rounding.h"

#include <cstdint>

namespace vorunda {

// The About window reckons its place in twips, 15 to a logical pixel as at the
// usual screen setting.
inline constexpr int TWIPS_PER_PIXEL = 15;

// Where the About window's frame goes, from the screen's top-left corner,
// worked out in twips.
struct AboutPosition {
    std::int32_t leftTwips = 0;
    std::int32_t topTwips = 0;
    std::int32_t leftPixels = 0;
    std::int32_t topPixels = 0;
};

// Places the About window for a screen of the given size in logical pixels:
// w and h are the screen's size in twips as 32-bit integers, the left edge is
// (w / 2) - (w / 4) and the top edge h / 4, each division discarding its own
// remainder. The two divisions of the left edge are kept apart on purpose:
// on a 1366-pixel screen (20490 twips) they give 10245 - 5122 = 5123, one
// twip right of a quarter taken in one division.
inline AboutPosition aboutPosition(double screenWidthPixels, double screenHeightPixels) {
    const std::int32_t w = roundToInt32(screenWidthPixels * TWIPS_PER_PIXEL);
    const std::int32_t h = roundToInt32(screenHeightPixels * TWIPS_PER_PIXEL);
    AboutPosition position;
    position.leftTwips = (w / 2) - (w / 4);
    position.topTwips = h / 4;
    position.leftPixels = roundToInt32(static_cast<double>(position.leftTwips) / TWIPS_PER_PIXEL);
    position.topPixels = roundToInt32(static_cast<double>(position.topTwips) / TWIPS_PER_PIXEL);
    return position;
}

} // namespace vorunda
