#pragma once

#include <QImage>

namespace vorunda::test {

// The inner area of picOne, the size most window tests make their pictures.
inline constexpr int BOX_W = 213;
inline constexpr int BOX_H = 221;

// The distinct picture (see distinctColor) as an image: every pixel of its
// own color, none of them the marker blue or the background.
QImage distinctPicture(int width = BOX_W, int height = BOX_H);

// A picture in which neighbouring pixels differ in every channel, so a pixel
// shifted by a byte, a row flipped or two channels swapped in a file shows.
// Its colors repeat every 256 pixels or so: it is made for the file tests,
// which check bytes and channels rather than where a pixel went.
QImage channelMixedPicture(int width, int height);

} // namespace vorunda::test
