#pragma once

#include "engine/PictureSurface.h"

#include <QColor>
#include <cstdint>

namespace vorunda {

// Color keeps red in the low byte and QRgb blue, and QRgb's top byte is an
// opaque alpha where Color's is 0: between the two, red and blue swap places
// and the top byte is set anew.
inline std::uint32_t swapRedBlue(std::uint32_t pixel, std::uint32_t top) {
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu) | top;
}

inline constexpr std::uint32_t OPAQUE = 0xFF000000u;

inline QRgb toRgb(Color color) {
    return swapRedBlue(static_cast<std::uint32_t>(color), OPAQUE);
}

inline Color fromRgb(QRgb rgb) {
    return static_cast<Color>(swapRedBlue(rgb, 0));
}

} // namespace vorunda
