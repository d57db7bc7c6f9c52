// The walks that read a file's structure before Qt's decoders do: the JPEG
// marker walk must see every marker libjpeg acts on, stray bytes or not, and
// the PNG chunk walk must keep every chunk that decides the pixels.
#include "FormatFixtures.h"
#include "reader/JpegFacts.h"
#include "reader/PngChunks.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

QImage gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, qRgb((x * 5) & 0xFF, (y * 7) & 0xFF, ((x ^ y) * 3) & 0xFF));
        }
    }
    return picture;
}

QByteArray written(const QImage& picture, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

JpegFacts factsOf(const QByteArray& bytes) {
    return jpegFacts(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     std::size_t(bytes.size()));
}

// The segments of a clean JPEG after its start marker, each from its marker
// to the next one; a scan takes its coded data along.
std::vector<QByteArray> segmentsOf(const QByteArray& jpeg) {
    std::vector<QByteArray> segments;
    qsizetype at = 2;
    while (at + 1 < jpeg.size()) {
        const quint8 marker = quint8(jpeg[at + 1]);
        qsizetype end = at + 2;
        if (marker != 0xD9) {
            end += (qsizetype(quint8(jpeg[end])) << 8) | quint8(jpeg[end + 1]);
        }
        if (marker == 0xDA) {
            while (end + 1 < jpeg.size() &&
                   !(quint8(jpeg[end]) == 0xFF && quint8(jpeg[end + 1]) != 0 &&
                     (quint8(jpeg[end + 1]) < 0xD0 || quint8(jpeg[end + 1]) > 0xD7))) {
                ++end;
            }
        }
        segments.push_back(jpeg.mid(at, end - at));
        at = end;
    }
    return segments;
}

QByteArray withStrayBytes(const QByteArray& jpeg, const QByteArray& stray) {
    QByteArray out = jpeg.left(2);
    for (const QByteArray& segment : segmentsOf(jpeg)) {
        out += stray + segment;
    }
    return out;
}

class StrayBytes : public testing::TestWithParam<QByteArray> {};

// libjpeg passes over bytes where a marker is due, with a warning: the walk
// must count the same frame and the same scans, or the limits are bypassed.
TEST_P(StrayBytes, BeforeEveryMarkerChangeNothing) {
    for (const bool progressive : {true, false}) {
        const QByteArray clean = written(gradient(40, 24), "jpeg", progressive);
        const QByteArray stray = withStrayBytes(clean, GetParam());
        ASSERT_GT(stray.size(), clean.size());
        const JpegFacts expected = factsOf(clean);
        ASSERT_TRUE(expected.found);
        ASSERT_EQ(expected.progressive, progressive);
        ASSERT_EQ(expected.scans > 1, progressive);
        const JpegFacts facts = factsOf(stray);
        EXPECT_TRUE(facts.found);
        EXPECT_EQ(facts.progressive, expected.progressive);
        EXPECT_EQ(facts.width, 40);
        EXPECT_EQ(facts.height, 24);
        EXPECT_EQ(facts.scans, expected.scans);
        EXPECT_EQ(facts.coefficientBytes, expected.coefficientBytes);
        // The decoder indeed reads through them to the same picture.
        EXPECT_TRUE(QImage::fromData(stray, "JPEG") == QImage::fromData(clean, "JPEG"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StrayBytes,
                         testing::Values(QByteArray(1, '\0'), QByteArray("\x12\x34\x56", 3),
                                         QByteArray("\xFF\xFF\xFF",
                                                    3),             // fill bytes before the marker
                                         QByteArray("\xFF\x00", 2), // a stuffed zero
                                         QByteArray("\xFF\xD3", 2), // a restart marker, alone
                                         QByteArray("\xFF\x01", 2), // the temporary marker, alone
                                         QByteArray("\x00\xFF\x00\x41\xFF\xD7\x07", 7)));

// A segment whose length runs past the end ends the walk; one whose length
// is below two is passed over as the decoder passes over it.
TEST(JpegWalk, StopsAtTheEndAndGoesOnAfterShortLengths) {
    const QByteArray clean = written(gradient(16, 16), "jpeg", true);
    const std::vector<QByteArray> segments = segmentsOf(clean);
    QByteArray shortLength = clean.left(2) + QByteArray("\xFF\xE5\x00\x01", 4);
    for (const QByteArray& segment : segments) {
        shortLength += segment;
    }
    EXPECT_EQ(factsOf(shortLength).scans, factsOf(clean).scans);
    const QByteArray pastEnd = clean.left(2) + QByteArray("\xFF\xE5\x7F\xFF", 4) + clean.mid(2);
    EXPECT_FALSE(factsOf(pastEnd).found);
}

QByteArray typesOf(const QByteArray& png) {
    QByteArray types;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        types += png.mid(at + 4, 4) + ' ';
        at += 12 + qsizetype(length);
    }
    return types.trimmed();
}

struct AncillaryChunk {
    const char* type;
    QByteArray data;
    bool kept;
};

std::vector<AncillaryChunk> ancillaryChunks() {
    const QByteArray deflated = qCompress(QByteArray(5000, 'a')).mid(4); // without Qt's length
    return {
        {"tEXt", QByteArray("Comment\0hello", 13), false},
        {"zTXt", QByteArray("Comment\0\0", 9) + deflated, false},
        {"iTXt", QByteArray("Comment\0\0\0ja\0\0hello", 19), false},
        {"tIME", QByteArray("\x07\xEA\x0C\x0D\x08\x00\x00", 7), false},
        {"iCCP", QByteArray("icc\0\0", 5) + deflated, false},
        {"eXIf", QByteArray("MM\0*\0\0\0\x08\0\0", 10), false},
        {"pHYs", QByteArray("\0\0\x0B\x13\0\0\x0B\x13\x01", 9), false},
        {"bKGD", QByteArray("\0\x10\0\x20\0\x30", 6), false},
        {"vpAg", QByteArray("\0\0\0\x01", 4), false},
        {"gAMA", QByteArray("\0\0\xB1\x8F", 4), true},
        {"cHRM", QByteArray(32, '\x01'), true},
        {"sRGB", QByteArray(1, '\0'), true},
        {"sBIT", QByteArray("\x05\x06\x05", 3), true},
    };
}

class AncillaryChunkTest : public testing::TestWithParam<AncillaryChunk> {};

// Dropping a chunk never changes what Qt's decoder makes of the file.
TEST_P(AncillaryChunkTest, KeptOrDroppedWithTheSamePicture) {
    const AncillaryChunk& chunk = GetParam();
    const QByteArray png =
        pngWith(written(gradient(30, 20), "png"), pngChunk(chunk.type, chunk.data));
    const PngPictureChunks narrowed = pngPictureChunks(png);
    ASSERT_FALSE(narrowed.cutShort);
    EXPECT_EQ(typesOf(narrowed.bytes).contains(chunk.type), chunk.kept)
        << typesOf(narrowed.bytes).constData();
    EXPECT_TRUE(typesOf(narrowed.bytes).startsWith("IHDR"));
    EXPECT_TRUE(typesOf(narrowed.bytes).endsWith("IEND"));
    const QImage whole = QImage::fromData(png, "PNG");
    ASSERT_FALSE(whole.isNull());
    EXPECT_TRUE(QImage::fromData(narrowed.bytes, "PNG") == whole);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, AncillaryChunkTest, testing::ValuesIn(ancillaryChunks()),
                         [](const testing::TestParamInfo<AncillaryChunk>& info) {
                             return std::string(info.param.type);
                         });

// A palette with transparency keeps both, and what follows the end chunk is
// not handed on.
TEST(PngWalk, KeepsPaletteAndTransparency) {
    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(10, 20, 30, 0), qRgba(200, 100, 50, 128), qRgb(1, 2, 3)});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            indexed.setPixel(x, y, uint((x + y) % 3));
        }
    }
    const QByteArray png = written(indexed, "png") + QByteArray("trailing bytes");
    const PngPictureChunks narrowed = pngPictureChunks(png);
    ASSERT_FALSE(narrowed.cutShort);
    EXPECT_TRUE(typesOf(narrowed.bytes).contains("PLTE"));
    EXPECT_TRUE(typesOf(narrowed.bytes).contains("tRNS"));
    EXPECT_TRUE(narrowed.bytes.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)));
    EXPECT_TRUE(QImage::fromData(narrowed.bytes, "PNG") == QImage::fromData(png, "PNG"));
}

// A length past the end of the bytes is a file cut short, whatever chunk
// claims it and however long the claim.
TEST(PngWalk, LengthPastTheEndIsCutShort) {
    const QByteArray png = written(gradient(4, 4), "png");
    for (const char* type : {"tEXt", "zTXt", "iTXt", "IDAT", "abCd"}) {
        for (const qint64 claimed : {qint64(1) << 31, qint64(0xFFFFFFFF), qint64(100)}) {
            const PngPictureChunks narrowed =
                pngPictureChunks(pngWith(png, pngChunk(type, QByteArray("x", 1), claimed)));
            EXPECT_TRUE(narrowed.cutShort) << type << " " << claimed;
            EXPECT_TRUE(narrowed.bytes.isEmpty());
        }
    }
    EXPECT_TRUE(pngPictureChunks(png.left(png.size() - 5)).cutShort);
    EXPECT_TRUE(pngPictureChunks(png.left(png.size() - 12 - 1)).cutShort);
    EXPECT_FALSE(pngPictureChunks(png.left(png.size() - 12)).cutShort); // stops between chunks
}

} // namespace

} // namespace vorunda::test
