#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vorunda {

// The top-left `shown` part of the first frame of the GIF in `bytes`, every
// pixel defined (see decodeGif): ARGB32 when the frame has a transparent
// colour, else RGB32. Null when the stream holds no frame with data.
QImage gifPicture(const QByteArray& bytes, QSize shown);

} // namespace vorunda
