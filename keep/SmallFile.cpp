#include "keep/SmallFile.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vorunda {

namespace {

// The name the file system knows, or nothing for a name it cannot hold.
std::optional<QByteArray> systemName(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0') || QFile::decodeName(name) != path) {
        return std::nullopt;
    }
    return name;
}

// The regular file that `name` stands for: itself, or the file its links lead
// to when links are followed. Nothing for anything else.
std::optional<QByteArray> regularFile(const QByteArray& name, Links links, bool mayBeMissing) {
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT && mayBeMissing) {
            return name;
        }
        return std::nullopt;
    }
    if (S_ISREG(status.st_mode)) {
        return name;
    }
    if (!S_ISLNK(status.st_mode) || links == Links::Refuse) {
        return std::nullopt;
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(name.constData(), nullptr), &std::free);
    if (!resolved || ::lstat(resolved.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return QByteArray(resolved.get());
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes, Links links) {
    const std::optional<QByteArray> name = systemName(path);
    const std::optional<QByteArray> file = name ? regularFile(*name, links, false) : std::nullopt;
    if (!file) {
        return std::nullopt;
    }
    // Without blocking, and never through a link: what the checks above saw
    // may have been swapped since, and fstat below sees what was opened.
    const Descriptor opened(
        ::open(file->constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (opened.get() < 0 || ::fstat(opened.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > maxBytes) {
        return std::nullopt;
    }
    // One byte more than allowed tells a file that grew meanwhile.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t count =
            ::read(opened.get(), bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        got += count;
    }
    if (got > maxBytes) {
        return std::nullopt;
    }
    bytes.truncate(got);
    return bytes;
}

bool writeSmallFile(const QString& path, QByteArrayView bytes, Links links) {
    const std::optional<QByteArray> name = systemName(path);
    const std::optional<QByteArray> file = name ? regularFile(*name, links, true) : std::nullopt;
    if (!file) {
        return false;
    }
    // The new file is written beside the target and renamed over it.
    QSaveFile saved(QFile::decodeName(*file));
    if (!saved.open(QIODevice::WriteOnly) ||
        saved.write(bytes.data(), bytes.size()) != bytes.size()) {
        saved.cancelWriting();
        saved.commit(); // after cancelWriting this only removes the new file
        return false;
    }
    return saved.commit();
}

} // namespace vorunda
