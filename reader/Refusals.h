#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace vorunda {

struct PictureRead;

// The reasons every decoder of the reader may give, in the words the user
// reads, so that one fault reads the same whatever the format.
namespace refusal {

QString cutShort();       // the file ends before its picture does
QString notAPicture();    // no decoder knows the file
QString sizeUnreadable(); // the picture's size cannot be told
QString noRoom();         // the picture shows nothing in the box
QString dataUnreadable(); // the picture's data cannot be decoded
QString stopped();        // the read was let go
QString outOfMemory();    // an allocation failed: memory, not the file, is short
QString tooLarge(std::int64_t width, std::int64_t height);
QString fileTooLarge(std::uint64_t bytes); // a file that is read whole, past its limit

// `sentence`, followed by the decoder's own `reason` where it gives one.
QString withReason(const QString& sentence, const QString& reason);

} // namespace refusal

// A read that failed for `reason`.
PictureRead refused(const QString& reason);

// Drawing needs no more than these two formats: RGB32, or premultiplied
// ARGB32 where some pixel is not opaque.
QImage forDrawing(const QImage& picture);

} // namespace vorunda
