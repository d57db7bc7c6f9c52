#include "reader/PictureFile.h"

#include "reader/PictureReader.h"
#include "tests/support/BoxSize.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace vorunda::test {

namespace {

struct Rewrite {
    const char* name;
    std::size_t fileBytes; // large enough, what was read is digested, not kept
    std::size_t changedAt;
    bool viewed; // the second range is looked at where the file keeps it, not copied out
};

class PictureFileRewritten : public testing::TestWithParam<Rewrite> {};

// A writer that changes one byte in place and puts the modification time
// back leaves nothing for fstat to see: only reading again tells, whether
// the bytes read were kept for comparing or digested.
TEST_P(PictureFileRewritten, OneByteChangedInPlaceIsNoticed) {
    const Rewrite rewrite = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.bin"));
    const QByteArray name = path.toLocal8Bit();
    std::vector<std::uint8_t> bytes(rewrite.fileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7 + 3);
    }
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, bytes.data(), bytes.size()), ssize_t(bytes.size()));

    PictureFile file;
    ASSERT_TRUE(file.open(path).isEmpty());
    std::vector<std::uint8_t> read(bytes.size());
    ASSERT_EQ(file.readAt(0, read.data(), 16), 16u);
    if (rewrite.viewed) {
        const std::span<const std::uint8_t> rest = file.view(16, read.size() - 16);
        ASSERT_EQ(rest.size(), read.size() - 16);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 16));
    } else {
        ASSERT_EQ(file.readAt(16, read.data(), read.size() - 16), read.size() - 16);
    }
    EXPECT_TRUE(file.unchanged());

    struct stat before {};
    ASSERT_EQ(::fstat(out, &before), 0);
    const std::uint8_t changed = std::uint8_t(bytes[rewrite.changedAt] ^ 0x5A);
    ASSERT_EQ(::pwrite(out, &changed, 1, off_t(rewrite.changedAt)), 1);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(out, times), 0);
    ::close(out);

    EXPECT_FALSE(file.unchanged());
}

INSTANTIATE_TEST_SUITE_P(
    KeptOrDigested, PictureFileRewritten,
    testing::Values(Rewrite{"firstRangeKept", 4096, 5, false},
                    Rewrite{"secondRangeKept", 4096, 4000, false},
                    Rewrite{"secondRangeDigested", 5 * 1024 * 1024, 3 * 1024 * 1024, false},
                    Rewrite{"secondRangeViewedKept", 4096, 4000, true},
                    Rewrite{"secondRangeViewedDigested", 5 * 1024 * 1024, 3 * 1024 * 1024, true}),
    [](const testing::TestParamInfo<Rewrite>& info) { return std::string(info.param.name); });

constexpr std::chrono::milliseconds QUIET{100};
constexpr std::int64_t HOUR = 3600;
constexpr std::int64_t YEAR = 365 * 24 * HOUR;
// The moment the tests take for now: any fixed date of this century.
constexpr timespec NOW{1'797'000'000, 10'000'000};

struct FileDate {
    const char* name;
    timespec lastChange;
    std::chrono::nanoseconds left; // of the quiet period, at NOW
};

class QuietTime : public testing::TestWithParam<FileDate> {};

// A file is trusted once it has been left alone for the quiet period: the
// wait is never longer than that, whatever date the file carries, and no
// date overflows the arithmetic (UBSan checks that in the sanitizer build).
TEST_P(QuietTime, NeverLongerThanTheQuietPeriod) {
    const FileDate date = GetParam();
    const std::chrono::nanoseconds left = quietTimeLeft(date.lastChange, NOW, QUIET);
    EXPECT_EQ(left.count(), date.left.count());
    EXPECT_LE(left, std::chrono::nanoseconds(QUIET));
}

constexpr std::int64_t MOST_SECONDS = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t LEAST_SECONDS = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Dates, QuietTime,
    testing::Values(
        FileDate{"aMinuteAgo", {NOW.tv_sec - 60, NOW.tv_nsec}, {}}, FileDate{"justNow", NOW, QUIET},
        FileDate{"fortyMillisecondsAgoAcrossASecond", {NOW.tv_sec - 1, 970'000'000}, 60ms},
        FileDate{"exactlyTheQuietPeriodAgo", {NOW.tv_sec - 1, 910'000'000}, {}},
        FileDate{"aMillisecondAhead", {NOW.tv_sec, 11'000'000}, QUIET},
        FileDate{"anHourAhead", {NOW.tv_sec + HOUR, NOW.tv_nsec}, QUIET},
        FileDate{"nineHoursAhead", {NOW.tv_sec + 9 * HOUR, 0}, QUIET},
        FileDate{"tenYearsAhead", {NOW.tv_sec + 10 * YEAR, 0}, QUIET},
        FileDate{"year2286", {9'999'999'999, 0}, QUIET}, FileDate{"year1970", {0, 0}, {}},
        FileDate{"beforeTheEpoch", {-HOUR, 0}, {}},
        FileDate{"latestSecond", {MOST_SECONDS, 999'999'999}, QUIET},
        FileDate{"earliestSecond", {LEAST_SECONDS, 0}, {}}),
    [](const testing::TestParamInfo<FileDate>& info) { return std::string(info.param.name); });

struct FileAge {
    const char* name;
    std::int64_t secondsFromNow;  // the file's date against the clock
    std::int64_t absoluteSeconds; // used instead when not 0
};

class DatedFile : public testing::TestWithParam<FileAge> {};

// Real files of every kind of date open, and at once: a file dated ahead of
// the clock waits the quiet period at most (a wait for its date ends the
// test by its time limit).
TEST_P(DatedFile, Opens) {
    const FileAge age = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dated.bmp"));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(path, "BMP"));
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec date{
        age.absoluteSeconds != 0 ? age.absoluteSeconds : now.tv_sec + age.secondsFromNow, 0};
    const timespec times[2] = {date, date};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0) {
        GTEST_SKIP() << "the file system cannot hold this date";
    }

    const PictureRead read = readPicture(path, QSize(BOX_W, BOX_H));

    ASSERT_TRUE(read.ok()) << read.failure.toStdString();
    EXPECT_EQ(read.picture, picture);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DatedFile,
    testing::Values(FileAge{"aMinuteAgo", -60, 0}, FileAge{"now", 0, 0},
                    FileAge{"anHourAhead", HOUR, 0}, FileAge{"tenYearsAhead", 10 * YEAR, 0},
                    FileAge{"year2286", 0, 9'999'999'999}, FileAge{"year1970", 0, 1}),
    [](const testing::TestParamInfo<FileAge>& info) { return std::string(info.param.name); });

} // namespace

} // namespace vorunda::test
