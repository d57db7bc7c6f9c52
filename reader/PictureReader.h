#pragma once

#include "reader/PictureLimits.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <stop_token>

namespace vorunda {

class ReadBuffers;

// The top-left part of a picture file that a box of the given size shows, or
// why the file could not be read as a picture.
struct PictureRead {
    QImage picture;  // at most the box's size; null when reading failed
    QString failure; // in Japanese, naming the reason; empty when reading worked

    bool ok() const { return failure.isEmpty(); }
};

// Reads the picture file at `path` in any format Qt's image reader knows
// (Windows bitmaps, PNG, JPEG, GIF, ...), decoding only the part that falls
// inside a `box` drawn from the top-left corner: bitmaps and the first frame
// of a GIF by decoders of our own, PNG row by row through libpng, JPEG in
// RGB or grey through libjpeg (a picture in one scan read only as far as its
// shown rows), the rest by Qt's, given only the data the picture needs. Every
// pixel comes from the file or from a colour chosen here, so the same file
// always gives the same picture. The file is opened once and
// everything is decided from what was read through that one descriptor; a
// file replaced or rewritten meanwhile gives the old picture, the new one or
// a refusal. Folders, pipes and devices, missing or unreadable files, files
// that are no picture or are cut short, and pictures of absurd declared size
// are refused with the reason. The picture is RGB32, or premultiplied ARGB32
// when it has transparent pixels. Safe to call from any thread.
//
// With `buffers`, the read reuses that memory, which must serve one read at a
// time (the read worker's: ReadWorker::Job); without, it takes fresh memory.
// A read asked to `stop` stops at its next check (between reads of the file
// and between decoding steps) and gives a refusal. Nothing escapes it: a
// failed allocation is a refusal too.
PictureRead readPicture(const QString& path, QSize box,
                        const std::shared_ptr<ReadBuffers>& buffers = nullptr,
                        std::stop_token stop = {});

// The names of the picture files readPicture opens, as file dialog patterns:
// every extension the desktop's type database gives the formats the program
// offers itself for (Windows bitmaps, PNG, JPEG, GIF, icons, the portable
// and the X bitmap and pixmap formats). The content decides how a file is
// read, so a picture under another name opens all the same.
inline const QStringList READABLE_PICTURE_PATTERNS = {
    QStringLiteral("*.bmp"), QStringLiteral("*.dib"),  QStringLiteral("*.png"),
    QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpe"),
    QStringLiteral("*.gif"), QStringLiteral("*.ico"),  QStringLiteral("*.pbm"),
    QStringLiteral("*.pgm"), QStringLiteral("*.ppm"),  QStringLiteral("*.pnm"),
    QStringLiteral("*.xbm"), QStringLiteral("*.xpm"),
};

// The refusal for a read that ended in `thrown`: running out of memory, or
// anything else no read should throw.
PictureRead refusalForException(const std::exception_ptr& thrown);

} // namespace vorunda
