#pragma once

#include <QByteArray>
#include <QImage>

namespace vorunda::test {

// Bitmaps written by the tests themselves, field by field, independently of
// the program's writer, so that a fault in that writer cannot hide in both.

// A 24-bit bitmap of the picture; with `topDown` the header gives a negative
// height and the rows are stored from the top.
QByteArray bitmapBytes(const QImage& picture, bool topDown = false);

// Only the two headers of a 24-bit bitmap that claims the given size, with no
// file size and no resolution, as a hostile file would have them.
QByteArray bitmapHeaderClaiming(int width, int height);

} // namespace vorunda::test
