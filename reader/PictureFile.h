#pragma once

#include "reader/ByteSource.h"
#include "reader/ReadBuffers.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <ctime>
#include <stop_token>
#include <sys/stat.h>
#include <vector>

namespace vorunda {

// One picture file opened once, read through that one descriptor only. It
// never blocks: anything but a regular file is refused before a byte is read.
// A file that changes while it is read is noticed twice over: by what the
// system says of it before and after (its times have a coarse grain), and by
// reading every range read once more and comparing: byte for byte with a
// copy kept of what was read, or, past what is worth keeping, by a digest.
class PictureFile : public ByteSource {
public:
    // The digest of no bytes at all.
    static constexpr std::uint64_t EMPTY_DIGEST = 0xCBF29CE484222325ull;

    // Keeps what it reads in `buffers` when given (they outlive the file and
    // serve no other file meanwhile), else in storage of its own. Once `stop`
    // is requested, every read gives nothing more and every wait ends.
    explicit PictureFile(ReadBuffers* buffers = nullptr, std::stop_token stop = {});
    ~PictureFile() override;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Opens `path`; on failure returns the reason in Japanese.
    QString open(const QString& path);

    std::uint64_t size() const override;
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) override;
    // Read straight into the copy kept for the check where it fits there:
    // valid until the next read or check.
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t count) override;
    // Up to a few megabytes are fetched in one go, and the reads within them
    // are served from there. Only what is served counts as read: it is kept
    // or digested, and checked, as any read is. A failure among bytes that
    // are never served goes unnoticed, as if they had not been fetched.
    void readAhead(std::uint64_t offset, std::size_t count) override;

    // All of the file, up to `limit` bytes (the caller checks size() first).
    QByteArray readAll(std::uint64_t limit);

    // True when a read failed for another reason than the end of the file.
    bool readFailed() const { return readFailed_; }
    // True when a read or a wait ended early because a stop was requested.
    bool stopped() const { return stop_.stop_requested(); }
    // True when the file is still the one whose size was taken at open and
    // every range read so far reads the same again.
    bool unchanged();
    // unchanged(), and the file has not changed for `quiet` either: a file
    // changed a moment ago may be in the middle of being rewritten by a
    // writer that has paused, so it is looked at again once it has been
    // quiet that long.
    bool settled(std::chrono::milliseconds quiet);

private:
    // From the bytes read ahead when they hold all of the range, else from
    // the file.
    std::size_t readDirectly(std::uint64_t offset, std::uint8_t* into, std::size_t count);
    // From the file; `failed` is set when a call fails for another reason
    // than the end of the file.
    std::size_t fetch(std::uint64_t offset, std::uint8_t* into, std::size_t count, bool& failed);
    // Notes a range just read into `bytes`: kept (it lies at the end of the
    // kept copy already) or digested.
    void record(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count, bool kept);
    // The ranges that the check reads again in one call, from `first` (always
    // included) up to `end`, and the bytes they cover together.
    struct Joined {
        std::size_t end;
        std::uint64_t start;
        std::uint64_t stop; // one past the last byte
    };
    Joined joinedFrom(std::size_t first) const;

    std::stop_token stop_;
    int descriptor_ = -1;
    struct stat opened_ {};
    bool readFailed_ = false;
    struct Range {
        std::uint64_t offset;
        std::size_t count;
        bool kept; // its bytes are in kept_, else in digest_
    };
    std::vector<Range> ranges_; // every range read, in order
    ReusedBytes ownKept_;
    ReusedBytes ownViewed_;
    ReusedBytes ownAgain_;
    ReusedBytes ownAhead_;
    ReusedBytes& kept_;                   // the bytes of the kept ranges, in order
    std::size_t keptSize_ = 0;            // how many there are
    ReusedBytes& viewed_;                 // a view's bytes past what is kept
    ReusedBytes& again_;                  // what the check reads again
    ReusedBytes& ahead_;                  // what was read ahead
    std::uint64_t aheadOffset_ = 0;       // where it starts in the file
    std::size_t aheadCount_ = 0;          // and how much of it there is
    std::uint64_t digest_ = EMPTY_DIGEST; // of the bytes of the others
};

// How much longer a file last changed at `lastChange` must be left alone, at
// `now`, to have been quiet for `quiet`: from nothing (changed long enough
// ago) to all of `quiet` (changed just now, or dated ahead of the clock,
// whose age nobody can tell), never more, for any date a file system can
// hold.
std::chrono::nanoseconds quietTimeLeft(const timespec& lastChange, const timespec& now,
                                       std::chrono::milliseconds quiet);

} // namespace vorunda
