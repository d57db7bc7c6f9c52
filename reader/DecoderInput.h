#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vorunda {

// Narrows the bytes of a picture file, before any of Qt's decoders reads
// them, to what its picture needs: a PNG loses every chunk that is not
// picture data (see pngPictureChunks), an icon whose first image is a PNG
// the same in that image. Returns why the file is refused, in Japanese, when
// a chunk runs past the end of the file or an icon's first image would be
// decoded into memory its decoder leaves partly unwritten; else an empty
// text, with `bytes` narrowed. With `hiddenSize`, it is set to the declared
// size of a picture that Qt's reader does not report as the file's (a PNG
// stored in an icon, which the icon's directory may call 256 x 256), and
// left alone otherwise.
QString keepPictureData(QByteArray& bytes, QSize* hiddenSize = nullptr);

} // namespace vorunda
