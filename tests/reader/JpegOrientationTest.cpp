// A JPEG is shown the way up its EXIF orientation says: every orientation,
// through the real reader and its box, against Qt's own decoder turning the
// whole picture; a damaged orientation leaves the picture unturned, whatever
// its offsets claim.
#include "JpegFixtures.h"
#include "MemorySource.h"
#include "reader/PictureOrientation.h"
#include "reader/PictureReader.h"
#include "tests/support/BoxSize.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

// Qt's picture of the whole file, turned by Qt as its EXIF block says (or
// left as stored), cut to what the box shows.
QImage qtPicture(const QString& path, QSize box, bool autoTransform) {
    QImageReader reader(path);
    reader.setAutoTransform(autoTransform);
    const QImage whole = reader.read().convertToFormat(QImage::Format_RGB32);
    return whole.copy(QRect(QPoint(0, 0), box).intersected(whole.rect()));
}

// Reads `bytes` as a file through the real reader, in `box`.
QImage ourPicture(const QByteArray& bytes, QSize box) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return QImage();
    }
    file.close();
    const PictureRead read = readPicture(path, box);
    return read.ok() ? read.picture.convertToFormat(QImage::Format_RGB32) : QImage();
}

// "" when our picture equals Qt's, else where it differs.
std::string difference(const QImage& ours, const QImage& expected) {
    if (ours.isNull() || expected.isNull()) {
        return ours.isNull() ? "ours did not read" : "Qt did not read";
    }
    if (ours.size() != expected.size()) {
        return "size " + std::to_string(ours.width()) + "x" + std::to_string(ours.height()) +
               " against " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height());
    }
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (ours.pixel(x, y) != expected.pixel(x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

std::string differenceFromQt(const QByteArray& bytes, QSize box, bool autoTransform = true) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qt.jpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return "cannot write the file";
    }
    file.close();
    return difference(ourPicture(bytes, box), qtPicture(path, box, autoTransform));
}

// An EXIF segment: its header, then a TIFF block in little-endian order
// whose first directory is at 8 and holds `entries` entries, of which the
// one given, then `tail` bytes.
QByteArray exifBlock(const QByteArray& tiff) {
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray littleEndianTiff(quint16 tag, quint16 type, quint32 count, quint16 value,
                            quint16 entries = 1, quint32 directory = 8) {
    QByteArray tiff("II*\0", 4);
    const auto put16 = [&tiff](quint16 v) {
        tiff.append(char(v & 0xFF));
        tiff.append(char(v >> 8));
    };
    const auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    put32(directory);
    put16(entries);
    put16(tag);
    put16(type);
    put32(count);
    put16(value);
    put16(0);
    put32(0); // no next directory
    return tiff;
}

const std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> SAMPLINGS{
    {"420", {{2, 2}, {1, 1}, {1, 1}}},
    {"422", {{2, 1}, {1, 1}, {1, 1}}},
    {"444", {{1, 1}, {1, 1}, {1, 1}}},
    {"grey", {{1, 1}}},
};

} // namespace

// Every orientation, in pictures larger than the box both ways (so that the
// part shown lies in each corner of the stored picture, cropped on both
// sides of a unit) and one smaller, baseline and progressive, each sampling
// whose upsampling needs neighbours.
TEST(JpegOrientationTest, EveryOrientationShowsAsQtTurnsIt) {
    std::vector<std::string> differences;
    int compared = 0;
    for (const auto& [samplingName, sampling] : SAMPLINGS) {
        for (const bool progressive : {false, true}) {
            for (const auto& [width, height] :
                 std::vector<std::pair<int, int>>{{501, 437}, {230, 250}, {90, 61}}) {
                for (int orientation = 1; orientation <= 8; ++orientation) {
                    JpegRecipe recipe;
                    recipe.sampling = sampling;
                    recipe.progressive = progressive;
                    recipe.width = width;
                    recipe.height = height;
                    recipe.orientation = orientation;
                    const QByteArray bytes = encodeJpeg(recipe);
                    const std::string found = differenceFromQt(bytes, QSize(BOX_W, BOX_H));
                    ++compared;
                    // The turn shows: the picture is not the stored one.
                    if (orientation != 1 && width == 501 && samplingName == "420") {
                        EXPECT_NE(differenceFromQt(bytes, QSize(BOX_W, BOX_H), false), "")
                            << "orientation " << orientation;
                    }
                    if (!found.empty()) {
                        differences.push_back(
                            samplingName + (progressive ? " progressive " : " baseline ") +
                            std::to_string(width) + "x" + std::to_string(height) + " orientation " +
                            std::to_string(orientation) + ": " + found);
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 4 * 2 * 3 * 8);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first: " << differences[0];
}

// The tag in a big-endian block, and a colour model left to Qt's decoder
// (CMYK), turn the same way.
TEST(JpegOrientationTest, BigEndianBlocksAndQtDecodedPicturesTurnToo) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        JpegRecipe bigEndian;
        bigEndian.width = 400;
        bigEndian.height = 300;
        bigEndian.exif = QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 24) +
                         char(orientation) + QByteArray(6, '\0');
        EXPECT_EQ(differenceFromQt(encodeJpeg(bigEndian), QSize(BOX_W, BOX_H)), "")
            << "big-endian, orientation " << orientation;

        JpegRecipe cmyk;
        cmyk.width = 300;
        cmyk.height = 250;
        cmyk.sampling = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
        cmyk.orientation = orientation;
        EXPECT_EQ(differenceFromQt(encodeJpeg(cmyk), QSize(BOX_W, BOX_H)), "")
            << "CMYK, orientation " << orientation;
    }
}

// Blocks whose orientation cannot be trusted: the picture opens unturned,
// as stored, and as Qt turns it (Qt leaves them unturned too).
TEST(JpegOrientationTest, DamagedOrientationOpensUnturned) {
    const quint16 TAG = 0x0112;
    const std::vector<std::pair<std::string, QByteArray>> damaged{
        {"value 0", exifBlock(littleEndianTiff(TAG, 3, 1, 0))},
        {"value 9", exifBlock(littleEndianTiff(TAG, 3, 1, 9))},
        {"value 0xFFFF", exifBlock(littleEndianTiff(TAG, 3, 1, 0xFFFF))},
        {"no byte order", exifBlock("XX" + littleEndianTiff(TAG, 3, 1, 6).mid(2))},
        {"directory past the block", exifBlock(littleEndianTiff(TAG, 3, 1, 6, 1, 0xFFFFFFF0))},
        {"directory at the block's last byte", exifBlock(littleEndianTiff(TAG, 3, 1, 6, 1, 25))},
        {"entries past the block", exifBlock(littleEndianTiff(0x0100, 3, 1, 6, 0xFFFF))},
        {"block cut in the entry", exifBlock(littleEndianTiff(TAG, 3, 1, 6).left(16))},
        {"header only", QByteArray("Exif\0\0", 6)},
        {"header cut", QByteArray("Exif", 4)},
    };
    for (const auto& [name, exif] : damaged) {
        JpegRecipe recipe;
        recipe.width = 400;
        recipe.height = 300;
        recipe.exif = exif;
        const QByteArray bytes = encodeJpeg(recipe);
        EXPECT_EQ(differenceFromQt(bytes, QSize(BOX_W, BOX_H), false), "") << name << ", unturned";
        EXPECT_EQ(differenceFromQt(bytes, QSize(BOX_W, BOX_H), true), "") << name << ", as Qt";
    }
}

// The tag's block straight, offsets of every size: only a whole, well-typed
// tag in range counts. Run under the sanitizers, any read past the block
// shows.
TEST(JpegOrientationTest, TagReadsStayInsideTheBlock) {
    const quint16 TAG = 0x0112;
    const QByteArray good = littleEndianTiff(TAG, 3, 1, 6);
    struct Case {
        std::string name;
        QByteArray tiff;
        PictureOrientation expected;
    };
    const std::vector<Case> cases{
        {"good", good, PictureOrientation::TurnedRight},
        {"second of two entries",
         [&] {
             QByteArray tiff = littleEndianTiff(0x0100, 4, 1, 5, 2);
             tiff.chop(4);
             return tiff + littleEndianTiff(TAG, 3, 1, 8).mid(10);
         }(),
         PictureOrientation::TurnedLeft},
        {"type LONG", littleEndianTiff(TAG, 4, 1, 6), PictureOrientation::Normal},
        {"count 2", littleEndianTiff(TAG, 3, 2, 6), PictureOrientation::Normal},
        {"directory offset 0xFFFFFFFF", littleEndianTiff(TAG, 3, 1, 6, 1, 0xFFFFFFFF),
         PictureOrientation::Normal},
        {"65535 entries", littleEndianTiff(0x0100, 3, 1, 6, 0xFFFF), PictureOrientation::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorunda::exifOrientation(
                      std::span(reinterpret_cast<const std::uint8_t*>(c.tiff.constData()),
                                std::size_t(c.tiff.size()))),
                  c.expected)
            << c.name;
    }
    // Every cut of the good block: none may read past its end.
    for (qsizetype length = 0; length < good.size(); ++length) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + length);
        const PictureOrientation found = vorunda::exifOrientation(cut);
        EXPECT_TRUE(found == PictureOrientation::Normal || length >= 20) << "cut at " << length;
    }
}

// Segments whose lengths run past the file, or stop early, end the walk
// with the picture unturned.
TEST(JpegOrientationTest, SegmentWalkStaysInsideTheFile) {
    const QByteArray segment = exifBlock(littleEndianTiff(0x0112, 3, 1, 6));
    const auto app1 = [](const QByteArray& payload, int length) {
        return QByteArray("\xFF\xE1", 2) + char((length >> 8) & 0xFF) + char(length & 0xFF) +
               payload;
    };
    const std::vector<std::pair<std::string, QByteArray>> files{
        {"length past the end", QByteArray("\xFF\xD8", 2) + app1(segment, 0xFFFF)},
        {"length 0", QByteArray("\xFF\xD8", 2) + app1(segment, 0)},
        {"length 1", QByteArray("\xFF\xD8", 2) + app1(segment, 1)},
        {"cut in the length", QByteArray("\xFF\xD8\xFF\xE1\x00", 5)},
        {"no marker", QByteArray("\xFF\xD8\x12\x34", 4) + app1(segment, int(segment.size()) + 2)},
        {"scan before the block",
         QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6) + app1(segment, int(segment.size()) + 2)},
    };
    for (const auto& [name, bytes] : files) {
        MemorySource file(bytes);
        EXPECT_EQ(jpegOrientation(file), PictureOrientation::Normal) << name;
    }
    MemorySource good(QByteArray("\xFF\xD8\xFF\xFF", 4) + app1(segment, int(segment.size()) + 2));
    EXPECT_EQ(jpegOrientation(good), PictureOrientation::TurnedRight);
}

} // namespace vorunda::test
