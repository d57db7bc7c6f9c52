#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <span>

namespace vorunda {

class ByteSource;

// How the stored rows of a picture are turned to show it the way up its file
// says: the eight values of the EXIF orientation tag. Anything else reads
// as Normal, so a damaged tag leaves the picture unturned.
enum class PictureOrientation : std::uint8_t {
    Normal = 1,
    Mirrored = 2,    // left and right swapped
    UpsideDown = 3,  // turned half round
    Flipped = 4,     // top and bottom swapped
    Transposed = 5,  // rows become columns
    TurnedRight = 6, // stored lying on its left side: turned a quarter clockwise
    Transversed = 7, // rows become columns, the other diagonal
    TurnedLeft = 8,  // turned a quarter anticlockwise
};

// True when the picture shows with its stored width as its height.
bool turnsSideways(PictureOrientation orientation);

// The orientation the TIFF structure of an EXIF block gives (`tiff` starts at
// its byte-order mark, just after "Exif\0\0"): the tag of its first directory.
// Every offset is checked against the block; a block, directory or tag that
// is cut short, of the wrong type or out of range gives Normal.
PictureOrientation exifOrientation(std::span<const std::uint8_t> tiff);

// The orientation of the JPEG in `file`, from the first EXIF block among the
// segments before its first scan; Normal without one. Reads the segments'
// headers and at most that one block.
PictureOrientation jpegOrientation(ByteSource& file);

// The part of a picture stored `stored` large whose pixels, turned by
// `orientation`, show in a `box` drawn from the top-left corner of the turned
// picture: a corner of the stored picture, at most the box's size (its sides
// swapped when the picture turns sideways).
QRect storedPartShown(QSize stored, QSize box, PictureOrientation orientation);

// `part` (storedPartShown of the whole) turned the way up: pixel for pixel,
// no pixel made up or blended.
QImage turned(const QImage& part, PictureOrientation orientation);

} // namespace vorunda
