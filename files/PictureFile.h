#pragma once

#include "files/ByteSource.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace vorunda {

// One picture file opened once, read through that one descriptor only. It
// never blocks: anything but a regular file is refused before a byte is read,
// and a file that changes while it is read is noticed by comparing what the
// system says of it before and after.
class PictureFile : public ByteSource {
public:
    PictureFile() = default;
    ~PictureFile() override;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Opens `path`; on failure returns the reason in Japanese.
    QString open(const QString& path);

    std::uint64_t size() const override;
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) override;

    // All of the file, up to `limit` bytes (the caller checks size() first).
    QByteArray readAll(std::uint64_t limit);

    // True when a read failed for another reason than the end of the file.
    bool readFailed() const { return readFailed_; }
    // True when the file is still the one whose size was taken at open.
    bool unchanged() const;

private:
    int descriptor_ = -1;
    struct stat opened_ {};
    bool readFailed_ = false;
};

} // namespace vorunda
