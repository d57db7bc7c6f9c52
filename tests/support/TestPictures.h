#pragma once

#include "tests/support/BoxSize.h"

#include <QImage>

namespace vorunda::test {

// The distinct picture (see distinctColor) as an image: every pixel of its
// own color, none of them the marker blue or the background.
QImage distinctPicture(int width = BOX_W, int height = BOX_H);

// A picture in which neighbouring pixels differ in every channel, so a pixel
// shifted by a byte, a row flipped or two channels swapped in a file shows.
// Its colors repeat every 256 pixels or so: it is made for the file tests,
// which check bytes and channels rather than where a pixel went.
QImage channelMixedPicture(int width, int height);

} // namespace vorunda::test
