#include "reader/PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace vorunda {

namespace {

// The content's identity: a file renamed over, or unlinked, keeps it; only
// its change time moves.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// EACCES names either the file or a folder on the way to it: asking for the
// folder tells which.
QString accessReason(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 && errno == EACCES) {
        return QStringLiteral("ファイルのあるフォルダーに入る権限がありません。");
    }
    return QStringLiteral("ファイルを読み取る権限がありません。");
}

QString openReason(int error, const QByteArray& name) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルが見つかりません。");
    case ENOTDIR:
        return QStringLiteral("ファイルが見つかりません（途中の名前がフォルダーではありません）。");
    case EACCES:
    case EPERM:
        return accessReason(name);
    case ENAMETOOLONG:
        return QStringLiteral("ファイルのパスが長すぎます。");
    case ELOOP:
        return QStringLiteral("シンボリックリンクの参照が多すぎます。");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return QStringLiteral("システムの資源が足りないため、ファイルを開けません。");
    default:
        return QStringLiteral("ファイルを開けません（%1）。")
            .arg(QString::fromLocal8Bit(strerror(error)));
    }
}

// Eight bytes a step, then the rest byte by byte: enough to tell a range
// that reads differently, at memory speed.
std::uint64_t digested(std::uint64_t digest, const std::uint8_t* bytes, std::size_t count) {
    constexpr std::uint64_t PRIME = 0x100000001B3ull;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        digest = (digest ^ word) * PRIME;
        digest ^= digest >> 29;
    }
    for (; i < count; ++i) {
        digest = (digest ^ bytes[i]) * PRIME;
    }
    return digest;
}

// One read of the file asks the system for at most this much, so that a
// stop request is seen within a few milliseconds even on slow media.
constexpr std::size_t MOST_BYTES_PER_READ = 1024 * 1024;

// Comparing with a copy costs a fraction of a digest; a copy of this much
// covers the shown part of any bitmap in a box the size of a large screen,
// while a whole compressed file of many megabytes is digested instead.
constexpr std::size_t MOST_KEPT_BYTES = 4 * 1024 * 1024;

// The check reads ranges that lie close together again in one call, with the
// bytes between them: up to CALL_WORTH_BYTES between each two, and up to this
// many in all. A picture's shown rows lie a row's length apart.
constexpr std::uint64_t MOST_JOINED_BYTES = 1024 * 1024;

// A read ahead fetches at most this much: the shown rows of any bitmap whose
// rows lie close enough together to be worth it.
constexpr std::size_t MOST_READ_AHEAD = 4 * 1024 * 1024;

} // namespace

PictureFile::PictureFile(ReadBuffers* buffers, std::stop_token stop)
    : stop_(std::move(stop)), kept_(buffers != nullptr ? buffers->kept : ownKept_),
      viewed_(buffers != nullptr ? buffers->viewed : ownViewed_),
      again_(buffers != nullptr ? buffers->again : ownAgain_),
      ahead_(buffers != nullptr ? buffers->ahead : ownAhead_) {}

PictureFile::~PictureFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

QString PictureFile::open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // A name read from disk that is not valid in the system's encoding comes
    // back with replacement characters and no longer names the file.
    if (path.contains(QChar::ReplacementCharacter) || QFile::decodeName(name) != path) {
        return QStringLiteral(
            "ファイル名に読み取れない文字が含まれています（UTF-8 ではない名前）。");
    }
    if (name.isEmpty() || name.contains('\0')) {
        return QStringLiteral("ファイルが見つかりません。");
    }
    // Non-blocking, so that opening a named pipe or a device returns at once.
    descriptor_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0) {
        return openReason(errno, name);
    }
    if (::fstat(descriptor_, &opened_) != 0) {
        return QStringLiteral("ファイルの情報を読み取れません。");
    }
    if (S_ISDIR(opened_.st_mode)) {
        return QStringLiteral("フォルダーは画像として開けません。");
    }
    if (!S_ISREG(opened_.st_mode)) {
        return QStringLiteral(
            "通常のファイルではないため開けません（名前付きパイプやデバイスなど）。");
    }
    return QString();
}

std::uint64_t PictureFile::size() const {
    return opened_.st_size > 0 ? std::uint64_t(opened_.st_size) : 0;
}

std::size_t PictureFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
    const std::size_t got = readDirectly(offset, into, count);
    const bool keep = got <= MOST_KEPT_BYTES - keptSize_;
    if (keep && got > 0) {
        std::memcpy(kept_.reserve(keptSize_ + got, keptSize_) + keptSize_, into, got);
    }
    record(offset, into, got, keep);
    return got;
}

std::span<const std::uint8_t> PictureFile::view(std::uint64_t offset, std::size_t count) {
    if (descriptor_ < 0 || offset >= size()) {
        return {};
    }
    count = std::size_t(std::min<std::uint64_t>(count, size() - offset));
    const bool keep = count <= MOST_KEPT_BYTES - keptSize_;
    std::uint8_t* const into =
        keep ? kept_.reserve(keptSize_ + count, keptSize_) + keptSize_ : viewed_.reserve(count);
    const std::size_t got = readDirectly(offset, into, count);
    record(offset, into, got, keep);
    return {into, got};
}

void PictureFile::record(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count,
                         bool kept) {
    if (count == 0) {
        return;
    }
    if (kept) {
        keptSize_ += count;
    } else {
        digest_ = digested(digest_, bytes, count);
    }
    ranges_.push_back({offset, count, kept});
}

void PictureFile::readAhead(std::uint64_t offset, std::size_t count) {
    aheadCount_ = 0;
    if (count > MOST_READ_AHEAD) {
        return;
    }
    bool failed = false;
    aheadOffset_ = offset;
    aheadCount_ = fetch(offset, ahead_.reserve(count), count, failed);
}

std::size_t PictureFile::readDirectly(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
    if (count > 0 && offset >= aheadOffset_ && offset - aheadOffset_ <= aheadCount_ &&
        count <= aheadCount_ - (offset - aheadOffset_) && !stop_.stop_requested()) {
        std::memcpy(into, ahead_.data() + (offset - aheadOffset_), count);
        return count;
    }
    return fetch(offset, into, count, readFailed_);
}

std::size_t PictureFile::fetch(std::uint64_t offset, std::uint8_t* into, std::size_t count,
                               bool& failed) {
    if (descriptor_ < 0 || offset >= size()) {
        return 0;
    }
    // Never past the size taken at open: a file that grows meanwhile is
    // caught by unchanged(), not read.
    count = std::size_t(std::min<std::uint64_t>(count, size() - offset));
    std::size_t done = 0;
    while (done < count && !stop_.stop_requested()) {
        const std::size_t piece = std::min(count - done, MOST_BYTES_PER_READ);
        const ssize_t got = ::pread(descriptor_, into + done, piece, off_t(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) {
            break;
        }
        done += std::size_t(got);
    }
    return done;
}

QByteArray PictureFile::readAll(std::uint64_t limit) {
    QByteArray bytes(qsizetype(std::min(size(), limit)), Qt::Uninitialized);
    const std::size_t got =
        readAt(0, reinterpret_cast<std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
    bytes.truncate(qsizetype(got));
    return bytes;
}

bool PictureFile::unchanged() {
    struct stat now {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &now) != 0 || !sameFile(now, opened_)) {
        return false;
    }
    std::uint64_t again = EMPTY_DIGEST;
    const std::uint8_t* kept = kept_.data();
    for (std::size_t first = 0; first < ranges_.size();) {
        const Joined joined = joinedFrom(first);
        const auto length = std::size_t(joined.stop - joined.start);
        // Every byte is read before it is looked at: none needs clearing first.
        std::uint8_t* const bytes = again_.reserve(length);
        const std::size_t got = fetch(joined.start, bytes, length, readFailed_);
        for (std::size_t i = first; i < joined.end; ++i) {
            const Range& range = ranges_[i];
            const auto at = std::size_t(range.offset - joined.start);
            if (got < at || got - at < range.count) {
                return false; // shorter now
            }
            if (!range.kept) {
                again = digested(again, bytes + at, range.count);
            } else if (std::memcmp(kept, bytes + at, range.count) != 0) {
                return false;
            } else {
                kept += range.count;
            }
        }
        first = joined.end;
    }
    return again == digest_;
}

PictureFile::Joined PictureFile::joinedFrom(std::size_t first) const {
    Joined joined{first + 1, ranges_[first].offset, ranges_[first].offset + ranges_[first].count};
    std::uint64_t used = ranges_[first].count;
    for (; joined.end < ranges_.size(); ++joined.end) {
        const Range& next = ranges_[joined.end];
        const std::uint64_t start = std::min(joined.start, next.offset);
        const std::uint64_t stop = std::max(joined.stop, next.offset + next.count);
        const std::uint64_t between = CALL_WORTH_BYTES * (joined.end - first);
        if (stop - start > MOST_JOINED_BYTES || stop - start > used + next.count + between) {
            break;
        }
        joined.start = start;
        joined.stop = stop;
        used += next.count;
    }
    return joined;
}

bool PictureFile::settled(std::chrono::milliseconds quiet) {
    if (!unchanged()) {
        return false;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::chrono::nanoseconds left = quietTimeLeft(opened_.st_mtim, now, quiet);
    if (left <= std::chrono::nanoseconds::zero()) {
        return true;
    }
    std::mutex lock;
    std::unique_lock<std::mutex> guard(lock);
    std::condition_variable_any().wait_for(guard, stop_, left, [] { return false; });
    return !stop_.stop_requested() && unchanged();
}

std::chrono::nanoseconds quietTimeLeft(const timespec& lastChange, const timespec& now,
                                       std::chrono::milliseconds quiet) {
    using std::chrono::nanoseconds;
    // Whole seconds first, compared without subtracting: a date may be any
    // number of seconds, where a difference could overflow.
    const auto quietSeconds = std::chrono::ceil<std::chrono::seconds>(quiet).count();
    if (lastChange.tv_sec > now.tv_sec) {
        return quiet; // ahead of the clock
    }
    if (lastChange.tv_sec < now.tv_sec - quietSeconds - 1) {
        return nanoseconds::zero();
    }
    // Within a few seconds of each other: the difference fits in nanoseconds.
    const nanoseconds age = std::chrono::seconds(now.tv_sec - lastChange.tv_sec) +
                            nanoseconds(now.tv_nsec - lastChange.tv_nsec);
    if (age < nanoseconds::zero()) {
        return quiet;
    }
    return age >= quiet ? nanoseconds::zero() : nanoseconds(quiet) - age;
}

} // namespace vorunda
