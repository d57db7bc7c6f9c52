#pragma once

// Makers of the file-system nodes that a user's disk can hand the program in
// place of a small file of its own: pipes, folders, devices, links, huge
// sparse files. Shared by the tests of the settings and of the kept copies.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vorunda::test {

inline QByteArray nodeName(const QString& path) {
    return QFile::encodeName(path);
}

inline bool makeFifo(const QString& path) {
    return ::mkfifo(nodeName(path).constData(), 0600) == 0;
}

inline bool makeFolder(const QString& path) {
    return ::mkdir(nodeName(path).constData(), 0700) == 0;
}

inline bool makeLink(const QString& path, const QString& target) {
    return ::symlink(nodeName(target).constData(), nodeName(path).constData()) == 0;
}

// A device like /dev/null, of our own: only root can make one, and a test
// that went wrong must never touch the system's.
inline bool makeDevice(const QString& path) {
    return ::mknod(nodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// A file of `size` bytes that takes no room on disk.
inline bool makeSparse(const QString& path, qint64 size) {
    const int descriptor = ::open(nodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool made = descriptor >= 0 && ::ftruncate(descriptor, size) == 0;
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return made;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The kind of node at `path` itself, links not followed: S_IFREG, S_IFIFO, ...;
// 0 when there is none.
inline mode_t nodeKind(const QString& path) {
    struct stat status {};
    return ::lstat(nodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// Names each test of a table after its row's `name`.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

} // namespace vorunda::test
