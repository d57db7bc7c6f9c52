#pragma once

#include "reader/ByteSource.h"
#include "reader/PictureOrientation.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <stop_token>
#include <string>

namespace vorunda {

// Why a JPEG was not decoded here.
enum class JpegProblem {
    None,
    NotOurs, // a colour model (CMYK, YCCK, ...) left to Qt's decoder, which gives its pixels
    WholeFileNeeded, // coded in more than one scan, and only one was allowed
    SizeUnreadable,  // the headers before the first scan are broken
    TooLarge,        // the declared size passes the picture limits
    NothingToShow,   // the box has no pixel to show it in
    DataUnreadable,  // the library gave up on the picture's data
    OutOfMemory,     // the file's bytes could not be held
    Stopped,         // the read was let go
};

// Whether a JPEG coded in more than one scan is decoded, or left for a look
// at all of its bytes first: every scan passes over the whole picture.
enum class JpegScans { One, Any };

// The top-left part of a JPEG that a box shows.
struct DecodedJpeg {
    JpegProblem problem = JpegProblem::None;
    std::int64_t width = 0; // as declared
    std::int64_t height = 0;
    QImage picture; // RGB32, turned the way up, at most the box's size; null on a problem
    std::string libraryReason; // the library's own words on a fault, if it gave any
};

// True when the first bytes mark a JPEG stream.
bool isJpegSignature(const std::uint8_t* bytes, std::size_t count);

// Decodes the part of the JPEG in `file` that falls inside `box` drawn from
// the top-left corner of the picture turned by `orientation`, through the library Qt's decoder uses
// and with its settings, so that the pixels are the ones Qt gives: only the columns the box shows
// (and one unit more on each side, whose upsampling needs its neighbour) and only the rows down to
// the last shown one, reading the file only as far as those rows need; a picture shown from its
// stored bottom rows is read to its end, the rows above them in those columns only. A file that
// ends early reads as if its picture ended there, as in Qt. `stop` is looked at between rows and
// between the library's passes over the file. Memory is bounded by what the library may take for
// this one picture, never by a setting of the process.
DecodedJpeg decodeJpeg(ByteSource& file, QSize box, JpegScans scans, const std::stop_token& stop,
                       PictureOrientation orientation = PictureOrientation::Normal);

} // namespace vorunda
