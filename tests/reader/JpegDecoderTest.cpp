// Our JPEG decoder against what the reader gave through Qt's decoder, on
// every kind of good JPEG and at every box size that crops differently; what
// it reads of the file; and the refusals and limits of the files it opens.
#include "reader/JpegDecoder.h"

#include "JpegFixtures.h"
#include "MemorySource.h"
#include "reader/PictureReader.h"
#include "reader/Refusals.h"
#include "tests/support/BoxSize.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorunda::test {

namespace {

// Qt's decoder warns of every cut or corrupt file it is given.
class QuietQtDecoder : public testing::Environment {
public:
    void SetUp() override {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false"));
    }
};

[[maybe_unused]] testing::Environment* const QUIET_QT =
    testing::AddGlobalTestEnvironment(new QuietQtDecoder);

const std::vector<QSize> BOXES{{1, 1}, {BOX_W, BOX_H}, {300, 300}, {4000, 4000}};

// What the reader gave before it decoded JPEG itself: Qt's decoder, told to
// clip to the shown part, then made ready for drawing. Null when Qt refuses.
QImage qtShown(const QByteArray& bytes, QSize box) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
        return QImage();
    }
    const QRect shown = QRect(QPoint(0, 0), declared).intersected(QRect(QPoint(0, 0), box));
    reader.setClipRect(shown);
    QImage picture = reader.read();
    if (picture.isNull()) {
        return picture;
    }
    if (picture.size() != shown.size()) {
        picture = picture.copy(shown);
    }
    return forDrawing(picture);
}

DecodedJpeg ours(const QByteArray& bytes, QSize box, JpegScans scans = JpegScans::Any) {
    MemorySource source(bytes);
    return decodeJpeg(source, box, scans, {});
}

// "" when our decoder gives Qt's picture of `bytes` in `box`, else what differs.
std::string differenceFromQt(const QByteArray& bytes, QSize box) {
    const QImage expected = qtShown(bytes, box);
    const DecodedJpeg decoded = ours(bytes, box);
    if (expected.isNull() != decoded.picture.isNull()) {
        return expected.isNull() ? "only ours decodes" : "only Qt decodes";
    }
    if (expected.isNull()) {
        return "";
    }
    if (expected.size() != decoded.picture.size()) {
        return "size differs";
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) != decoded.picture.pixel(x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return expected.format() == decoded.picture.format() ? "" : "format differs";
}

struct Variant {
    std::string name;
    JpegRecipe recipe;
};

std::vector<Variant> variants() {
    const std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> samplings{
        {"444", {{1, 1}, {1, 1}, {1, 1}}}, {"422", {{2, 1}, {1, 1}, {1, 1}}},
        {"420", {{2, 2}, {1, 1}, {1, 1}}}, {"440", {{1, 2}, {1, 1}, {1, 1}}},
        {"411", {{4, 1}, {1, 1}, {1, 1}}}, {"grey", {{1, 1}}},
    };
    // Sizes that are no multiple of any MCU: a square, a wide strip the box
    // crops, and one smaller than the crop's extra unit.
    const std::vector<std::pair<int, int>> sizes{{333, 301}, {1001, 37}, {17, 13}};
    std::vector<Variant> all;
    for (const auto& [samplingName, sampling] : samplings) {
        for (const bool progressive : {false, true}) {
            for (const int restart : {0, 5}) {
                for (const auto& [width, height] : sizes) {
                    JpegRecipe recipe;
                    recipe.sampling = sampling;
                    recipe.progressive = progressive;
                    recipe.restartInterval = restart;
                    recipe.width = width;
                    recipe.height = height;
                    all.push_back({samplingName + (progressive ? " progressive" : " baseline") +
                                       (restart != 0 ? " restarts " : " ") + std::to_string(width) +
                                       "x" + std::to_string(height),
                                   recipe});
                }
            }
        }
    }
    const auto add = [&all](const std::string& name, auto change) {
        JpegRecipe recipe;
        change(recipe);
        all.push_back({name, recipe});
    };
    add("exif orientation 6", [](JpegRecipe& r) { r.orientation = 6; });
    add("exif orientation 8 progressive", [](JpegRecipe& r) {
        r.orientation = 8;
        r.progressive = true;
    });
    add("stored as rgb", [](JpegRecipe& r) { r.storedAsRgb = true; });
    add("arithmetic", [](JpegRecipe& r) { r.arithmetic = true; });
    add("arithmetic progressive", [](JpegRecipe& r) {
        r.arithmetic = true;
        r.progressive = true;
    });
    add("quality 100", [](JpegRecipe& r) { r.quality = 100; });
    add("quality 5", [](JpegRecipe& r) { r.quality = 5; });
    add("luma 2x2 with chroma 2x1", [](JpegRecipe& r) { r.sampling = {{2, 2}, {2, 1}, {2, 1}}; });
    add("sequential, one component a scan", [](JpegRecipe& r) { r.scans = oneComponentPerScan(); });
    return all;
}

TEST(JpegDecoderTest, GivesQtsPictureOfEveryVariantInEveryBox) {
    std::vector<std::string> differences;
    int compared = 0;
    for (const Variant& variant : variants()) {
        const QByteArray bytes = encodeJpeg(variant.recipe);
        for (const QSize box : BOXES) {
            const std::string difference = differenceFromQt(bytes, box);
            ++compared;
            if (!difference.empty()) {
                differences.push_back(variant.name + " in " + std::to_string(box.width()) + "x" +
                                      std::to_string(box.height()) + ": " + difference);
            }
        }
    }
    EXPECT_EQ(compared, 81 * 4);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first: " << differences[0];
}

// The box's right edge falls at every column of a few units: the columns
// beyond the box are cropped away, and the shown ones next to them must
// still be upsampled from their true neighbours.
TEST(JpegDecoderTest, CropsAtEveryColumnWithoutChangingTheEdge) {
    std::vector<std::string> differences;
    for (const auto& [name, sampling] :
         std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>>{
             {"422", {{2, 1}, {1, 1}, {1, 1}}},
             {"420", {{2, 2}, {1, 1}, {1, 1}}},
             {"411", {{4, 1}, {1, 1}, {1, 1}}},
             {"grey", {{1, 1}}}}) {
        JpegRecipe recipe;
        recipe.sampling = sampling;
        recipe.width = 150;
        recipe.height = 20;
        const QByteArray bytes = encodeJpeg(recipe);
        for (int width = 1; width <= 80; ++width) {
            const std::string difference = differenceFromQt(bytes, QSize(width, 7));
            if (!difference.empty()) {
                differences.push_back(name + " at " + std::to_string(width) + ": " + difference);
            }
        }
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first: " << differences[0];
}

// A file that ends early gives what Qt gives: the rows decoded so far and
// the rest grey, or a refusal where the headers are cut.
TEST(JpegDecoderTest, CutFilesGiveQtsPictureOrNone) {
    std::vector<std::string> differences;
    for (const bool progressive : {false, true}) {
        JpegRecipe recipe;
        recipe.width = 90;
        recipe.height = 70;
        recipe.progressive = progressive;
        const QByteArray bytes = encodeJpeg(recipe);
        for (qsizetype length = 0; length < bytes.size(); length += 37) {
            const std::string difference =
                differenceFromQt(bytes.left(length), QSize(BOX_W, BOX_H));
            if (!difference.empty()) {
                differences.push_back((progressive ? "progressive cut at " : "baseline cut at ") +
                                      std::to_string(length) + ": " + difference);
            }
        }
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first: " << differences[0];
}

// A picture in one scan is read as far as its last shown row; one in
// several is left, after its headers, for a look at all of its bytes.
TEST(JpegDecoderTest, ReadsTheFileOnlyAsFarAsTheShownRows) {
    JpegRecipe recipe;
    recipe.width = 600;
    recipe.height = 4000;
    const QByteArray baseline = encodeJpeg(recipe);
    MemorySource top(baseline);
    const DecodedJpeg shown = decodeJpeg(top, QSize(BOX_W, BOX_H), JpegScans::One, {});
    ASSERT_EQ(shown.problem, JpegProblem::None);
    EXPECT_EQ(shown.picture.size(), QSize(BOX_W, BOX_H));
    EXPECT_LT(top.bytesRead, top.size() / 8);

    MemorySource whole(baseline);
    EXPECT_EQ(decodeJpeg(whole, QSize(700, 4000), JpegScans::One, {}).problem, JpegProblem::None);
    EXPECT_GE(whole.bytesRead, whole.size() - 2);

    recipe.progressive = true;
    MemorySource progressive(encodeJpeg(recipe));
    const DecodedJpeg left = decodeJpeg(progressive, QSize(BOX_W, BOX_H), JpegScans::One, {});
    EXPECT_EQ(left.problem, JpegProblem::WholeFileNeeded);
    EXPECT_TRUE(left.picture.isNull());
    EXPECT_LT(progressive.bytesRead, progressive.size() / 8);
}

// A stop asked for before or during the decoding ends it, whether rows are
// being read or the scans of a progressive picture passed over.
TEST(JpegDecoderTest, StopEndsTheDecoding) {
    for (const bool progressive : {false, true}) {
        JpegRecipe recipe;
        recipe.progressive = progressive;
        const QByteArray bytes = encodeJpeg(recipe);
        std::stop_source stop;
        stop.request_stop();
        MemorySource source(bytes);
        const DecodedJpeg decoded =
            decodeJpeg(source, QSize(BOX_W, BOX_H), JpegScans::Any, stop.get_token());
        EXPECT_EQ(decoded.problem, JpegProblem::Stopped) << progressive;
        EXPECT_TRUE(decoded.picture.isNull());
    }
}

// Files on disk, read through the whole reader.
class JpegFilesTest : public testing::Test {
protected:
    // Writes `bytes` followed by `padding` zero bytes (a hole, taking no
    // room), dated long ago so that the reader trusts it at once.
    QString write(const QString& name, const QByteArray& bytes, off_t padding = 0) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (padding > 0) {
            EXPECT_EQ(truncate(QFile::encodeName(path).constData(), off_t(bytes.size()) + padding),
                      0);
        }
        const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, 0);
        return path;
    }

    QTemporaryDir folder_;
};

// A picture in one scan is read only as far as its shown rows, so the limit
// on the size of files read whole does not hold for it; a progressive one
// is still read whole, and refused past that limit.
TEST_F(JpegFilesTest, OnlyFilesReadWholeAreLimitedInSize) {
    JpegRecipe recipe;
    const QByteArray baseline = encodeJpeg(recipe);
    const off_t beyondLimit = 65LL * 1024 * 1024;
    const PictureRead large =
        readPicture(write(QStringLiteral("large.jpg"), baseline, beyondLimit), QSize(BOX_W, BOX_H));
    ASSERT_TRUE(large.ok()) << large.failure.toStdString();
    EXPECT_EQ(large.picture, qtShown(baseline, QSize(BOX_W, BOX_H)));

    recipe.progressive = true;
    const PictureRead progressive =
        readPicture(write(QStringLiteral("progressive.jpg"), encodeJpeg(recipe), beyondLimit),
                    QSize(BOX_W, BOX_H));
    EXPECT_TRUE(progressive.failure.contains(QStringLiteral("ファイルが大きすぎます")))
        << progressive.failure.toStdString();
}

TEST_F(JpegFilesTest, EachFileGivesItsOutcome) {
    JpegRecipe manyScans;
    manyScans.scans = oneBandPerScan(3);
    manyScans.sampling = {{1, 1}, {1, 1}, {1, 1}};
    QByteArray tooWide = encodeJpeg(JpegRecipe{});
    // The frame header's width, behind its marker, length, precision and height.
    const qsizetype frame = tooWide.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    tooWide[frame + 7] = char(30001 >> 8);
    tooWide[frame + 8] = char(30001 & 0xFF);
    QByteArray noFrame = encodeJpeg(JpegRecipe{});
    noFrame[noFrame.indexOf(QByteArray("\xFF\xC0", 2)) + 1] = char(0xC3); // lossless: unsupported
    // Sequential, one component a scan, claiming 7071 x 7071 without
    // subsampling, and ending after its first scan: the marker walk sees one
    // scan and no progression, but the library would keep the coefficients
    // of all three components, 286 MB, which its own limit refuses.
    JpegRecipe oneComponentAScan;
    oneComponentAScan.sampling = {{1, 1}, {1, 1}, {1, 1}};
    oneComponentAScan.scans = oneComponentPerScan();
    QByteArray hugeCoefficients = encodeJpeg(oneComponentAScan);
    const QByteArray scanMarker("\xFF\xDA", 2);
    hugeCoefficients.truncate(
        hugeCoefficients.indexOf(scanMarker, hugeCoefficients.indexOf(scanMarker) + 2));
    const qsizetype sequential = hugeCoefficients.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sequential, 0);
    for (const int at : {5, 7}) {
        hugeCoefficients[sequential + at] = char(7071 >> 8);
        hugeCoefficients[sequential + at + 1] = char(7071 & 0xFF);
    }
    JpegRecipe cmyk;
    cmyk.sampling = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    const QByteArray cmykBytes = encodeJpeg(cmyk);
    JpegRecipe progressive;
    progressive.progressive = true;

    struct Case {
        const char* name;
        QByteArray bytes;
        QSize box;
        QString reason; // empty: opens as Qt's picture
    };
    const std::vector<Case> cases{
        {"progressive", encodeJpeg(progressive), QSize(BOX_W, BOX_H), {}},
        {"cmyk, left to Qt", cmykBytes, QSize(BOX_W, BOX_H), {}},
        {"192 scans", encodeJpeg(manyScans), QSize(BOX_W, BOX_H),
         QStringLiteral("JPEG のスキャンが多すぎます（192 回、上限 100 回）。")},
        {"too wide", tooWide, QSize(BOX_W, BOX_H), refusal::tooLarge(30001, 301)},
        {"unsupported frame", noFrame, QSize(BOX_W, BOX_H), refusal::sizeUnreadable()},
        {"no room", encodeJpeg(JpegRecipe{}), QSize(0, 221), refusal::noRoom()},
        {"coefficients past the library's limit", hugeCoefficients, QSize(BOX_W, BOX_H),
         refusal::dataUnreadable()},
        {"headers only", encodeJpeg(JpegRecipe{}).left(2), QSize(BOX_W, BOX_H),
         refusal::sizeUnreadable()},
    };
    for (const Case& c : cases) {
        const PictureRead read =
            readPicture(write(QString::fromLatin1(c.name) + ".jpg", c.bytes), c.box);
        if (c.reason.isEmpty()) {
            ASSERT_TRUE(read.ok()) << c.name << ": " << read.failure.toStdString();
            EXPECT_EQ(read.picture, qtShown(c.bytes, c.box)) << c.name;
        } else {
            EXPECT_TRUE(read.failure.startsWith(c.reason.chopped(1)))
                << c.name << ": " << read.failure.toStdString();
        }
    }
}

} // namespace

} // namespace vorunda::test
