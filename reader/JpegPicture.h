#pragma once

#include "reader/PictureReader.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <stop_token>

namespace vorunda {

class PictureFile;

// Reads the part of the JPEG in `file` that `box` shows, turned the way up its
// EXIF orientation says, with our decoder:
// a picture in one scan reading only the bytes its shown rows need, whatever
// the file's size; one in several scans from all of its bytes, within the
// limits of the file's size and of jpegRefusal. Nothing when the picture is
// of a colour model left to Qt's decoder (which then reads the file anew).
std::optional<PictureRead> readJpeg(PictureFile& file, QSize box, const std::stop_token& stop);

// Why the JPEG in `bytes` is refused before decoding, when its scans are too
// many or would need too much memory; else an empty text.
QString jpegRefusal(const QByteArray& bytes);

} // namespace vorunda
