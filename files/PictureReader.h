#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vorunda {

// Pictures whose declared size passes either limit are refused before any
// decoding: a header can claim any size, and a decoder that believed it would
// try to allocate the whole picture.
inline constexpr int MAX_PICTURE_SIDE = 30000;
inline constexpr qint64 MAX_PICTURE_PIXELS = 50'000'000;

// What Qt's decoders may allocate for one picture, in megabytes: enough for a
// picture within the limits above at 32 bits a pixel (200 MB), which is what
// a decoder allocates when it cannot decode only the part that is shown.
inline constexpr int PICTURE_ALLOCATION_LIMIT_MB = 256;

// The top-left part of a picture file that a box of the given size shows, or
// why the file could not be read as a picture.
struct PictureRead {
    QImage picture;  // at most the box's size; null when reading failed
    QString failure; // in Japanese, naming the reason; empty when reading worked

    bool ok() const { return failure.isEmpty(); }
};

// Reads the picture file at `path` in any format Qt's image reader knows
// (Windows bitmaps, PNG, JPEG, GIF, ...), decoding only the part that falls
// inside a `box` drawn from the top-left corner. Folders, missing or
// unreadable files, files that are no picture or are cut short, and pictures
// of absurd declared size are refused with the reason.
PictureRead readPicture(const QString& path, QSize box);

} // namespace vorunda
