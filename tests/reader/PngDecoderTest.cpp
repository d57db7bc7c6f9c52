// Our PNG decoder against what the reader gave through Qt's decoder: the
// same pixels for every colour type, bit depth and chunk that may change
// them, interlaced or not, in every box; the reasons it gives for broken
// files; and that it reads no further than the shown rows need.
#include "reader/PngDecoder.h"

#include "MemorySource.h"
#include "PngFixtures.h"
#include "reader/DecoderInput.h"
#include "reader/PictureLimits.h"
#include "reader/Refusals.h"
#include "tests/support/BoxSize.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QtEndian>
#include <chrono>
#include <gtest/gtest.h>
#include <zlib.h>

namespace vorunda::test {

namespace {

// The part of the picture a box shows as the reader gave it through Qt's
// decoder, with the options it set: the bytes narrowed to the picture's
// chunks, the format from the content, the shown part clipped, in the format
// drawing uses.
QImage throughQt(QByteArray bytes, QSize box) {
    if (!keepPictureData(bytes).isEmpty()) {
        return QImage();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QRect shown = QRect(QPoint(0, 0), reader.size()).intersected(QRect(QPoint(0, 0), box));
    reader.setClipRect(shown);
    QImage picture = reader.read();
    if (!picture.isNull() && picture.size() != shown.size()) {
        picture = picture.copy(shown);
    }
    return picture.isNull() ? picture : forDrawing(picture);
}

// The same format, size and pixels; what else a picture carries (its colour
// space, its texts) is not drawn.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.format() != b.format() || a.size() != b.size()) {
        return false;
    }
    const qsizetype rowBytes = qsizetype(a.width()) * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(rowBytes)) != 0) {
            return false;
        }
    }
    return true;
}

// Sixteen-bit colour whose tRNS names one colour transparent, decoded by
// hand: Qt's decoder reads its rows as if they had four samples a pixel,
// leaving the end of each row unwritten, so only a picture of its own pixels
// can be compared.
QImage transparentRgb16(const PngRecipe& recipe, QSize box) {
    QImage picture(recipe.width, recipe.height, QImage::Format_RGBA64);
    const unsigned transparent = 65535 / 3;
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            const unsigned red = pngSample(recipe, x, y, 0);
            const unsigned green = pngSample(recipe, x, y, 1);
            const unsigned blue = pngSample(recipe, x, y, 2);
            const bool clear = red == transparent && green == transparent && blue == transparent;
            picture.setPixelColor(x, y, QColor::fromRgba64(red, green, blue, clear ? 0 : 65535));
        }
    }
    return forDrawing(picture.copy(picture.rect().intersected(QRect(QPoint(0, 0), box))));
}

PictureRead ourRead(const QByteArray& bytes, QSize box, const std::stop_token& stop = {}) {
    MemorySource file(bytes);
    return readPng(file, box, stop);
}

struct Kind {
    const char* name;
    int colorType;
    std::vector<int> depths;
    bool transparency; // a tRNS chunk applies to the kind
};

const std::vector<Kind> KINDS{
    {"grey", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
    {"rgb", PNG_COLOR_TYPE_RGB, {8, 16}, true},
    {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
    {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
    {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
};

struct NamedRecipe {
    std::string name;
    PngRecipe recipe;
};

// Every colour type at every depth, interlaced or not, with and without
// tRNS; the colour chunks taken in turn. Larger than a 300 x 300 box, with
// sides that are no multiple of an interlacing step.
std::vector<NamedRecipe> everyKind() {
    std::vector<NamedRecipe> recipes;
    int turn = 0;
    for (const Kind& kind : KINDS) {
        for (const int depth : kind.depths) {
            for (const bool interlaced : {false, true}) {
                for (const bool transparency : {false, true}) {
                    if (transparency && !kind.transparency) {
                        continue;
                    }
                    PngRecipe recipe;
                    recipe.width = 317;
                    recipe.height = 331;
                    recipe.colorType = kind.colorType;
                    recipe.bitDepth = depth;
                    recipe.interlaced = interlaced;
                    recipe.transparency = transparency;
                    const int chunks = turn++ % 4;
                    recipe.gamma = chunks == 1;
                    recipe.srgb = chunks == 2;
                    recipe.iccProfile = chunks == 3;
                    const char* chunkNames[] = {"", "-gamma-chrm", "-srgb", "-iccp"};
                    recipes.push_back({std::string(kind.name) + "-" + std::to_string(depth) +
                                           (interlaced ? "-interlaced" : "") +
                                           (transparency ? "-trns" : "") + chunkNames[chunks],
                                       recipe});
                }
            }
        }
    }
    // Palettes shorter than the indexes the pixels use; pictures smaller
    // than an interlacing step.
    for (const int depth : {1, 8}) {
        PngRecipe shortPalette;
        shortPalette.colorType = PNG_COLOR_TYPE_PALETTE;
        shortPalette.bitDepth = depth;
        shortPalette.paletteSize = depth == 1 ? 1 : 100;
        shortPalette.transparency = depth == 8;
        recipes.push_back({"palette-" + std::to_string(depth) + "-short", shortPalette});
    }
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {2, 9}}) {
        PngRecipe tiny;
        tiny.width = width;
        tiny.height = height;
        tiny.interlaced = true;
        recipes.push_back(
            {"rgb-interlaced-" + std::to_string(width) + "x" + std::to_string(height), tiny});
    }
    return recipes;
}

class EveryKind : public testing::TestWithParam<NamedRecipe> {};

TEST_P(EveryKind, GivesQtsPixelsInEveryBox) {
    const PngRecipe& recipe = GetParam().recipe;
    const QByteArray bytes = pngFile(recipe);
    ASSERT_FALSE(bytes.isEmpty());
    for (const QSize box : {QSize(1, 1), QSize(BOX_W, BOX_H), QSize(300, 300),
                            QSize(recipe.width + 50, recipe.height + 9)}) {
        SCOPED_TRACE(testing::Message() << box.width() << " x " << box.height());
        const bool garbledByQt =
            recipe.colorType == PNG_COLOR_TYPE_RGB && recipe.bitDepth == 16 && recipe.transparency;
        const QImage expected = garbledByQt ? transparentRgb16(recipe, box) : throughQt(bytes, box);
        ASSERT_FALSE(expected.isNull());
        const PictureRead read = ourRead(bytes, box);
        ASSERT_TRUE(read.ok()) << read.failure.toStdString();
        EXPECT_EQ(read.picture.format(), expected.format());
        EXPECT_EQ(read.picture.size(), expected.size());
        EXPECT_TRUE(samePixels(read.picture, expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Png, EveryKind, testing::ValuesIn(everyKind()),
                         [](const testing::TestParamInfo<NamedRecipe>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The chunks of a PNG file, each whole (length, type, data, checksum).
std::vector<QByteArray> chunksOf(const QByteArray& png) {
    std::vector<QByteArray> chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype whole = 12 + qFromBigEndian<quint32>(png.constData() + at);
        chunks.push_back(png.mid(at, whole));
        at += whole;
    }
    return chunks;
}

QByteArray joined(const std::vector<QByteArray>& chunks) {
    QByteArray out = QByteArray("\x89PNG\r\n\x1A\n", 8);
    for (const QByteArray& chunk : chunks) {
        out += chunk;
    }
    return out;
}

// A chunk of `type` holding `data`, its checksum right.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    QByteArray check(4, '\0');
    qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
        check.data());
    return out + body + check;
}

QByteArray headerChunk(quint32 width, quint32 height) {
    QByteArray data(13, '\0');
    qToBigEndian(width, data.data());
    qToBigEndian(height, data.data() + 4);
    data[8] = 8; // depth
    data[9] = 2; // RGB
    return chunk("IHDR", data);
}

// A tall picture of many image data chunks, each of a few rows.
PngRecipe tallPicture() {
    PngRecipe recipe;
    recipe.width = 320;
    recipe.height = 4000;
    recipe.rowsPerChunk = 8;
    return recipe;
}

struct Broken {
    const char* name;
    QByteArray bytes;
    QString reason;
};

std::vector<Broken> brokenFiles() {
    const QByteArray good = pngFile(tallPicture());
    const std::vector<QByteArray> chunks = chunksOf(good);
    const QByteArray signature = good.left(8);
    std::vector<Broken> files;
    files.push_back({"ends inside the header", good.left(20), refusal::cutShort()});
    files.push_back({"no header", signature + chunks.back(), refusal::sizeUnreadable()});
    files.push_back(
        {"width of 0", signature + headerChunk(0, 5) + chunks[1], refusal::sizeUnreadable()});
    files.push_back({"wider than the limit", signature + headerChunk(40000, 5) + chunks[1],
                     refusal::tooLarge(40000, 5)});
    files.push_back({"wider than libpng allows", signature + headerChunk(2'000'000, 5) + chunks[1],
                     refusal::sizeUnreadable()});
    files.push_back({"more pixels than the limit",
                     signature + headerChunk(20000, 20000) + chunks[1],
                     refusal::tooLarge(20000, 20000)});
    // Within the shown rows: the first image data chunk cut, or the file
    // ending after it, or its data not compressed data at all.
    files.push_back({"image data cut", good.left(8 + chunks[0].size() + 100), refusal::cutShort()});
    files.push_back(
        {"ends between chunks", joined({chunks[0], chunks[1]}), refusal::dataUnreadable()});
    QByteArray garbled = chunks[1];
    garbled.replace(8, 40, QByteArray(40, '\x55'));
    files.push_back({"image data garbled",
                     joined({chunks[0], chunk("IDAT", garbled.mid(8, garbled.size() - 12))}),
                     refusal::dataUnreadable()});
    // Past the rows, in a picture the box shows whole: its file is needed to
    // the end.
    const QByteArray small = pngFile(PngRecipe());
    const std::vector<QByteArray> smallChunks = chunksOf(small);
    files.push_back({"shown whole, without its end chunk", small.left(small.size() - 12),
                     refusal::dataUnreadable()});
    files.push_back({"shown whole, a chunk past the rows cut",
                     small.left(small.size() - 12) + chunk("zTXt", "a").left(10),
                     refusal::cutShort()});
    std::vector<QByteArray> lastDataDamaged = smallChunks;
    QByteArray& lastData = lastDataDamaged[lastDataDamaged.size() - 2];
    lastData[lastData.size() - 1] = char(lastData[lastData.size() - 1] ^ 0x01);
    files.push_back({"shown whole, the last image data chunk's checksum wrong",
                     joined(lastDataDamaged), refusal::dataUnreadable()});
    std::vector<QByteArray> secondHeader = smallChunks;
    secondHeader.insert(secondHeader.end() - 1, smallChunks.front());
    files.push_back(
        {"shown whole, a header past the rows", joined(secondHeader), refusal::dataUnreadable()});
    return files;
}

// Each broken file gives its reason, in the words every decoder uses.
TEST(PngDecoder, BrokenFilesGiveTheirReason) {
    for (const Broken& file : brokenFiles()) {
        SCOPED_TRACE(file.name);
        const PictureRead read = ourRead(file.bytes, QSize(BOX_W, BOX_H));
        EXPECT_EQ(read.failure, file.reason);
        EXPECT_TRUE(read.picture.isNull());
    }
}

TEST(PngDecoder, BoxWithoutRoomShowsNothing) {
    EXPECT_EQ(ourRead(pngFile(PngRecipe()), QSize(0, 10)).failure, refusal::noRoom());
}

// The rows below the shown ones are never read: a file cut, damaged or
// missing its end past them shows what Qt shows of the whole file.
TEST(PngDecoder, DamagePastTheShownRowsIsNotSeen) {
    const QByteArray good = pngFile(tallPicture());
    const QImage expected = throughQt(good, QSize(BOX_W, BOX_H));
    const std::vector<QByteArray> chunks = chunksOf(good);
    std::vector<QByteArray> garbledLate = chunks;
    garbledLate[chunks.size() - 3][20] = char(garbledLate[chunks.size() - 3][20] ^ 0x5A);
    for (const QByteArray& bytes :
         {good.left(good.size() / 2), good.left(good.size() - 12), joined(garbledLate)}) {
        const PictureRead read = ourRead(bytes, QSize(BOX_W, BOX_H));
        ASSERT_TRUE(read.ok()) << read.failure.toStdString();
        EXPECT_TRUE(samePixels(read.picture, expected));
    }
}

// Bytes past the end of a file held in memory, which read as zeros: a file
// of any size without the memory for it.
class PaddedSource : public ByteSource {
public:
    PaddedSource(QByteArray bytes, std::uint64_t size) : bytes_(std::move(bytes)), size_(size) {}
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) override {
        count = std::size_t(std::min<std::uint64_t>(count, size_ - std::min(offset, size_)));
        const std::size_t held = offset < std::uint64_t(bytes_.size())
                                     ? std::min(count, std::size_t(bytes_.size() - offset))
                                     : 0;
        if (held > 0) {
            std::memcpy(into, bytes_.constData() + offset, held);
        }
        std::fill(into + held, into + count, 0);
        bytesRead += count;
        return count;
    }

    std::uint64_t bytesRead = 0;

private:
    QByteArray bytes_;
    std::uint64_t size_;
};

// Only an interlaced picture, whose passes run over the whole file, keeps
// the limit of a file read whole.
TEST(PngDecoder, OnlyInterlacedFilesKeepTheFileLimit) {
    const std::uint64_t huge = std::uint64_t(MAX_PICTURE_FILE_BYTES) + 1;
    for (const bool interlaced : {false, true}) {
        PngRecipe recipe;
        recipe.interlaced = interlaced;
        PaddedSource file(pngFile(recipe), huge);
        const PictureRead read = readPng(file, QSize(BOX_W, BOX_H), {});
        if (interlaced) {
            EXPECT_EQ(read.failure, refusal::fileTooLarge(huge));
        } else {
            EXPECT_TRUE(read.ok()) << read.failure.toStdString();
            EXPECT_LT(file.bytesRead, 200'000u);
        }
    }
}

// What is read is the shown rows' data and a block or two more: neither the
// rows below nor a chunk that is no picture data, however long.
TEST(PngDecoder, ReadsOnlyWhatTheShownRowsNeed) {
    const QByteArray tall = pngFile(tallPicture());
    const std::vector<QByteArray> chunks = chunksOf(tall);
    const QByteArray text = chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(8 << 20, 'x'));
    std::vector<QByteArray> withText = chunks;
    withText.insert(withText.begin() + 1, text);
    const std::size_t shownData = std::size_t(221) * (320 * 3 + 1);
    for (const QByteArray& bytes : {tall, joined(withText)}) {
        MemorySource file(bytes);
        const PictureRead read = readPng(file, QSize(BOX_W, BOX_H), {});
        ASSERT_TRUE(read.ok()) << read.failure.toStdString();
        EXPECT_LT(file.bytesRead, shownData + 3 * 64 * 1024);
    }
}

// A picture the box shows whole, its rows followed within the same deflate
// stream by `zeros` bytes of zeros, in image data chunks of 8 KB: made
// without deflating them all, since a megabyte of zeros compressed after a
// full flush refers to nothing before it and can be repeated.
QByteArray rowsThenZeros(std::uint64_t zeros) {
    constexpr int WIDTH = 64;
    constexpr int HEIGHT = 48;
    QByteArray rows;
    for (int y = 0; y < HEIGHT; ++y) {
        rows.append('\0'); // no filter
        for (int x = 0; x < WIDTH * 3; ++x) {
            rows.append(char((x * 7 + y * 13) & 0xFF));
        }
    }
    z_stream deflater{};
    deflateInit(&deflater, 9);
    QByteArray out;
    const auto put = [&](QByteArray input, int flush) {
        QByteArray piece(int(deflateBound(&deflater, uLong(input.size()))) + 64, '\0');
        deflater.next_in = reinterpret_cast<Bytef*>(input.data());
        deflater.avail_in = uInt(input.size());
        deflater.next_out = reinterpret_cast<Bytef*>(piece.data());
        deflater.avail_out = uInt(piece.size());
        deflate(&deflater, flush);
        return piece.left(piece.size() - qsizetype(deflater.avail_out));
    };
    out += put(rows, Z_FULL_FLUSH);
    constexpr std::uint64_t BLOCK = 1 << 20;
    const QByteArray zeroBlock = put(QByteArray(int(BLOCK), '\0'), Z_FULL_FLUSH);
    for (std::uint64_t done = 0; done < zeros; done += BLOCK) {
        out += zeroBlock;
    }
    out += put(QByteArray(), Z_FINISH);
    deflateEnd(&deflater);
    // The checksum of the whole stream: the rows', then that of the zeros.
    const uLong rowsSum =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.constData()),
                uInt(rows.size()));
    const uLong zerosSum = ((zeros % 65521) << 16) | 1;
    qToBigEndian(quint32(adler32_combine(rowsSum, zerosSum, z_off_t(zeros))),
                 out.data() + out.size() - 4);

    QByteArray file = QByteArray("\x89PNG\r\n\x1A\n", 8) + headerChunk(WIDTH, HEIGHT);
    for (qsizetype at = 0; at < out.size(); at += 8192) {
        file += chunk("IDAT", out.mid(at, 8192));
    }
    return file + chunk("IEND", QByteArray());
}

// What follows the last row is walked by its chunks, never inflated: four
// gigabytes of zeros in a file of four megabytes open within a second, with
// the pixels of the same picture without them.
TEST(PngDecoder, DataPastTheLastRowIsNotInflated) {
    const QByteArray plain = rowsThenZeros(0);
    const QByteArray bomb = rowsThenZeros(std::uint64_t(4) << 30);
    ASSERT_LT(bomb.size(), 5 << 20);
    const PictureRead expected = ourRead(plain, QSize(BOX_W, BOX_H));
    ASSERT_TRUE(expected.ok()) << expected.failure.toStdString();
    EXPECT_TRUE(samePixels(expected.picture, throughQt(plain, QSize(BOX_W, BOX_H))));

    const auto start = std::chrono::steady_clock::now();
    const PictureRead read = ourRead(bomb, QSize(BOX_W, BOX_H));
    const auto took = std::chrono::steady_clock::now() - start;

    ASSERT_TRUE(read.ok()) << read.failure.toStdString();
    EXPECT_TRUE(samePixels(read.picture, expected.picture));
    EXPECT_LT(took, std::chrono::seconds(1));
}

TEST(PngDecoder, StopsBetweenRows) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(ourRead(pngFile(tallPicture()), QSize(BOX_W, BOX_H), stop.get_token()).failure,
              refusal::stopped());
}

} // namespace

} // namespace vorunda::test
