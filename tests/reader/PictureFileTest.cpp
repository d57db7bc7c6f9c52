#include "reader/PictureFile.h"

#include "BitmapFixtures.h"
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

// A file of `size` bytes, each telling its place, left open for writing.
int numberedFile(const QString& path, std::size_t size, std::vector<std::uint8_t>& bytes) {
    bytes.resize(size);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7 + 3);
    }
    const int out = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0 && ::write(out, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        ::close(out);
        return -1;
    }
    return out;
}

// Changes the byte at `at` (which was `was`) in place and puts the file's
// times back: nothing is left for fstat to see. Closes the file.
::testing::AssertionResult changeInPlace(int out, std::uint8_t was, std::size_t at) {
    struct stat before {};
    const auto changed = std::uint8_t(was ^ 0x5A);
    bool done = ::fstat(out, &before) == 0 && ::pwrite(out, &changed, 1, off_t(at)) == 1;
    if (done) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        done = ::futimens(out, times) == 0;
    }
    ::close(out);
    if (!done) {
        return ::testing::AssertionFailure() << "byte " << at << " not changed";
    }
    return ::testing::AssertionSuccess();
}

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
    std::vector<std::uint8_t> bytes;
    const int out = numberedFile(path, rewrite.fileBytes, bytes);
    ASSERT_GE(out, 0);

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

    ASSERT_TRUE(changeInPlace(out, bytes[rewrite.changedAt], rewrite.changedAt));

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

// The shown rows of a bitmap: the first bytes of many rows, read from the
// last row in the file back to the first, as a bottom-up bitmap is.
struct RowsRead {
    const char* name;
    std::size_t rowBytes;  // rows this far apart: near ones are read again together
    std::size_t changedAt; // in place, after the rows were read
    bool noticed;          // only a change in a byte that was read counts
    bool readAhead;        // the rows' span fetched in one go first
};

constexpr std::size_t ROWS = 200;
constexpr std::size_t READ_OF_A_ROW = 639;

class PictureFileRows : public testing::TestWithParam<RowsRead> {};

TEST_P(PictureFileRows, AChangeIsNoticedInTheBytesReadOnly) {
    const RowsRead c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows.bin"));
    std::vector<std::uint8_t> bytes;
    const int out = numberedFile(path, ROWS * c.rowBytes, bytes);
    ASSERT_GE(out, 0);

    PictureFile file;
    ASSERT_TRUE(file.open(path).isEmpty());
    if (c.readAhead) {
        file.readAhead(0, bytes.size());
    }
    std::vector<std::uint8_t> row(READ_OF_A_ROW);
    for (std::size_t n = ROWS; n-- > 0;) {
        ASSERT_EQ(file.readAt(n * c.rowBytes, row.data(), row.size()), row.size());
        ASSERT_TRUE(std::equal(row.begin(), row.end(), bytes.begin() + n * c.rowBytes));
    }
    EXPECT_TRUE(file.unchanged());

    ASSERT_TRUE(changeInPlace(out, bytes[c.changedAt], c.changedAt));

    EXPECT_EQ(file.unchanged(), !c.noticed);
}

INSTANTIATE_TEST_SUITE_P(
    NearOrFar, PictureFileRows,
    testing::Values(
        // 9000 bytes apart: read again some 110 rows at a time.
        RowsRead{"nearRowsFirstByte", 9000, 0, true, false},
        RowsRead{"nearRowsMiddleRow", 9000, 150 * 9000 + 600, true, false},
        RowsRead{"nearRowsLastRowLastByte", 9000, 199 * 9000 + READ_OF_A_ROW - 1, true, false},
        RowsRead{"nearRowsJustPastARow", 9000, 150 * 9000 + READ_OF_A_ROW, false, false},
        RowsRead{"nearRowsBetweenRows", 9000, 150 * 9000 + 8999, false, false},
        // 40000 bytes apart: each row read again alone.
        RowsRead{"farRowsMiddleRow", 40000, 150 * 40000 + 5, true, false},
        RowsRead{"farRowsBetweenRows", 40000, 150 * 40000 + 20000, false, false},
        // Served from the span fetched at first: the check reads the file
        // itself again.
        RowsRead{"aheadFirstByte", 9000, 0, true, true},
        RowsRead{"aheadLastRowLastByte", 9000, 199 * 9000 + READ_OF_A_ROW - 1, true, true},
        RowsRead{"aheadBetweenRows", 9000, 150 * 9000 + 8999, false, true},
        // Too large a span to fetch at once: each row read alone.
        RowsRead{"aheadTooLargeMiddleRow", 40000, 150 * 40000 + 5, true, true}),
    [](const testing::TestParamInfo<RowsRead>& info) { return std::string(info.param.name); });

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

struct WideBitmap {
    const char* name;
    int bits;
    int width; // rows wider than the box lie apart in the file
    bool topDown;
};

class WideBitmapRead : public testing::TestWithParam<WideBitmap> {};

// Shown rows a little apart are fetched in one go and served from there;
// rows far apart are read one by one. Either way the box shows what Qt makes
// of the whole file.
TEST_P(WideBitmapRead, ShowsWhatQtDecodes) {
    const WideBitmap wide = GetParam();
    BitmapRecipe recipe;
    recipe.bits = wide.bits;
    recipe.width = wide.width;
    recipe.height = 300;
    recipe.topDown = wide.topDown;
    const QByteArray bytes = makeBitmap(recipe);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const PictureRead read = readPicture(path, QSize(BOX_W, BOX_H));

    ASSERT_TRUE(read.ok()) << read.failure.toStdString();
    const QImage expected = QImage::fromData(bytes, "BMP")
                                .copy(0, 0, BOX_W, BOX_H)
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(read.picture.convertToFormat(QImage::Format_RGB32), expected);
}

INSTANTIATE_TEST_SUITE_P(NearOrFar, WideBitmapRead,
                         testing::Values(WideBitmap{"aheadBottomUp", 24, 3000, false},
                                         WideBitmap{"aheadTopDown", 24, 3000, true},
                                         WideBitmap{"aheadIndexed", 8, 7000, false},
                                         WideBitmap{"aheadJustBeyondOneBlock", 24, 1900, false},
                                         WideBitmap{"farApartRowByRow", 24, 6000, false}),
                         [](const testing::TestParamInfo<WideBitmap>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace vorunda::test
