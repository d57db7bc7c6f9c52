#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace vorunda {

// Whether a symbolic link may stand for the file. A link is followed only to
// a regular file; a link to anything else, or to nothing, is refused.
enum class Links { Follow, Refuse };

// The bytes of the small regular file at `path`, or nothing when there is no
// such file: missing, unreadable, larger than `maxBytes`, or no regular file
// at all (a folder, a named pipe, a device, a socket, a link to one of them or
// to nothing). Nothing is opened before it is known to be a regular file, and
// then without blocking and without following a link, so a named pipe or a
// device put there by chance or on purpose never holds the caller; what was
// opened is checked again, so a file swapped meanwhile is refused too.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes, Links links);

// Writes `bytes` as the whole file at `path`, atomically: a complete new file
// takes the old one's place, or the old one stays as it was. Only a regular
// file (through a link, if allowed: the link stays and its target is
// replaced) or a name that is free is written; a folder, a pipe, a device or
// any other node is never replaced, whoever runs the program. False when
// nothing was written.
bool writeSmallFile(const QString& path, QByteArrayView bytes, Links links);

} // namespace vorunda
