#pragma once

#include "TestSupport.h"
#include "tests/reader/BitmapFixtures.h"
#include "tests/reader/FormatFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QString>
#include <vector>

namespace vorunda::test {

// Hostile picture files made at test time: those too large or too many to
// keep in the repository, and variants of the kinds that once broke Open.
struct HostileFile {
    QString name;
    QByteArray bytes;
};

// A JPEG stream of `width` x `height` whose components are sampled as given
// (one byte each: horizontal << 4 | vertical), with `scans` scans of a few
// bytes each. Only the markers matter: it is refused before decoding.
// `stray` goes before the frame header and before each scan, with a table
// segment before each scan: a decoder skips such bytes and goes on.
inline QByteArray jpegClaiming(int width, int height, const std::vector<quint8>& sampling,
                               int scans, bool progressive, const QByteArray& stray = {}) {
    QByteArray out("\xFF\xD8", 2);
    if (!stray.isEmpty()) {
        out.append("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
        out.append(stray);
    }
    const auto put16 = [&out](int value) {
        out.append(char((value >> 8) & 0xFF));
        out.append(char(value & 0xFF));
    };
    out.append(char(0xFF));
    out.append(char(progressive ? 0xC2 : 0xC0));
    put16(8 + 3 * int(sampling.size()));
    out.append(char(8));
    put16(height);
    put16(width);
    out.append(char(sampling.size()));
    for (std::size_t i = 0; i < sampling.size(); ++i) {
        out.append(char(i + 1));
        out.append(char(sampling[i]));
        out.append(char(0));
    }
    for (int scan = 0; scan < scans; ++scan) {
        if (!stray.isEmpty()) {
            // One Huffman table of a single code of length 1.
            out.append("\xFF\xC4\x00\x14\x00\x01", 6);
            out.append(QByteArray(15, '\0'));
            out.append(char(0));
            out.append(stray);
        }
        out.append("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
        out.append("\x12\x34", 2);
    }
    out.append("\xFF\xD9", 2);
    return out;
}

inline QByteArray encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// An 8-bit run-length bitmap of 16 x 8 with a colour table of `colors`
// entries and the given run-length data.
inline QByteArray rle8Bitmap(const QByteArray& runs, std::uint32_t colors = 4) {
    BitmapRecipe recipe;
    recipe.bits = 8;
    recipe.compression = 1;
    recipe.width = 16;
    recipe.height = 8;
    recipe.colorsUsed = colors;
    QByteArray bytes = makeBitmap(recipe);
    const int pixelOffset = 14 + 40 + int(colors) * 4;
    return bytes.left(pixelOffset) + runs;
}

inline QByteArray rle4Bitmap(const QByteArray& runs) {
    BitmapRecipe recipe;
    recipe.bits = 4;
    recipe.compression = 2;
    recipe.width = 16;
    recipe.height = 8;
    recipe.colorsUsed = 3;
    QByteArray bytes = makeBitmap(recipe);
    return bytes.left(14 + 40 + 3 * 4) + runs;
}

inline QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (const int value : values) {
        out.append(char(value));
    }
    return out;
}

inline std::vector<HostileFile> generatedHostileFiles() {
    std::vector<HostileFile> files;
    // Decoding time grows with every scan; coefficient memory with the size
    // of every component.
    files.push_back({QStringLiteral("jpeg-7071-10000-scans.jpg"),
                     jpegClaiming(7071, 7071, {0x22, 0x11, 0x11}, 10'000, true)});
    files.push_back({QStringLiteral("jpeg-7071-no-subsampling.jpg"),
                     jpegClaiming(7071, 7071, {0x11, 0x11, 0x11}, 10, true)});
    files.push_back({QStringLiteral("png-7071-rgba16.png"), pngClaiming(7071, 7071, 16, 6)});

    // Run-length data that ends early, jumps or runs off the picture, or
    // points past its colour table.
    const std::vector<std::pair<const char*, QByteArray>> runs{
        {"rle8-empty", QByteArray()},
        {"rle8-one-run", bytesOf({5, 1})},
        {"rle8-delta-past-end", bytesOf({3, 1, 0, 2, 200, 200, 4, 2, 0, 1})},
        {"rle8-delta-right-only", bytesOf({0, 2, 250, 0, 3, 1, 0, 1})},
        {"rle8-run-past-row", bytesOf({255, 2, 255, 3, 0, 1})},
        {"rle8-absolute-past-row", bytesOf({0, 40, 1, 2, 3})},
        {"rle8-absolute-cut", bytesOf({0, 9, 1, 2})},
        {"rle8-index-past-table", bytesOf({16, 200, 0, 0, 16, 255, 0, 1})},
        {"rle8-escape-cut", bytesOf({4, 1, 0})},
        {"rle8-lines-past-end", QByteArray(400, '\0')},
    };
    for (const auto& [name, data] : runs) {
        files.push_back({QString::fromLatin1(name) + QStringLiteral(".bmp"), rle8Bitmap(data)});
    }
    files.push_back({QStringLiteral("rle4-delta-past-end.bmp"),
                     rle4Bitmap(bytesOf({4, 0x12, 0, 2, 255, 255, 4, 0x21}))});
    files.push_back({QStringLiteral("rle4-runs-past-row.bmp"),
                     rle4Bitmap(bytesOf({3, 0x12, 255, 0x21, 255, 0x22, 0, 1}))});
    files.push_back({QStringLiteral("rle4-index-past-table.bmp"),
                     rle4Bitmap(bytesOf({16, 0xEF, 0, 5, 0xAB, 0xCD, 0xE0, 0}))});

    // Headers that lie.
    BitmapRecipe fields;
    fields.bits = 32;
    fields.compression = 3;
    fields.width = 5;
    fields.height = 4;
    fields.masks = {0xFFFFFFFF, 0, 0, 0};
    files.push_back({QStringLiteral("bitfields-full-mask.bmp"), makeBitmap(fields)});
    fields.masks = {0, 0, 0, 0};
    files.push_back({QStringLiteral("bitfields-no-masks.bmp"), makeBitmap(fields)});
    BitmapRecipe indexed;
    indexed.bits = 8;
    indexed.width = 6;
    indexed.height = 3;
    indexed.colorsUsed = 300;
    files.push_back({QStringLiteral("table-of-300.bmp"), makeBitmap(indexed)});
    indexed.colorsUsed = 2;
    QByteArray allColors = makeBitmap(indexed);
    allColors.replace(14 + 32, 4, QByteArray(4, '\xFF')); // the colours-used field
    files.push_back({QStringLiteral("colors-used-ffffffff.bmp"), allColors});
    BitmapRecipe planes;
    planes.width = 5;
    planes.height = 4;
    QByteArray threePlanes = makeBitmap(planes);
    threePlanes[14 + 12] = char(3); // the plane count of the info header
    files.push_back({QStringLiteral("planes-3.bmp"), threePlanes});
    files.push_back(
        {QStringLiteral("claims-100000-square.bmp"), bitmapHeaderClaiming(100000, 100000)});
    files.push_back(
        {QStringLiteral("claims-int-min-height.bmp"), bitmapHeaderClaiming(10, int(0x80000000u))});

    // Stray bytes where a marker is due: skipped by the decoder, so the
    // limits must see past them.
    files.push_back({QStringLiteral("jpeg-stray-1000-scans.jpg"),
                     jpegClaiming(64, 64, {0x11}, 1000, true, bytesOf({0}))});
    files.push_back({QStringLiteral("jpeg-stray-7071-no-subsampling.jpg"),
                     jpegClaiming(7071, 7071, {0x11, 0x11, 0x11}, 10, true, bytesOf({0}))});

    // Pixels that Qt's GIF and icon decoders leave unwritten: the screen
    // around a smaller first frame (its background taken from a local table
    // not yet read), rows never reached, an icon of 4 bits whose colours-used
    // field makes the decoder keep it in 32 bits.
    const GifRecipe smallFrame = smallFirstFrame();
    files.push_back({QStringLiteral("gif-small-frame.gif"), gifOf(smallFrame)});
    GifRecipe smallLocal = smallFrame;
    smallLocal.localBits = 3;
    files.push_back({QStringLiteral("gif-small-frame-local-table.gif"), gifOf(smallLocal)});
    GifRecipe smallClear = smallLocal;
    smallClear.transparent = 2;
    files.push_back({QStringLiteral("gif-small-frame-transparent.gif"), gifOf(smallClear)});
    GifRecipe noTable = smallFrame;
    noTable.globalBits = 0;
    noTable.localBits = 2;
    files.push_back({QStringLiteral("gif-small-frame-no-global-table.gif"), gifOf(noTable)});
    GifRecipe local;
    local.globalBits = 2;
    local.localBits = 4;
    GifRecipe interlaced;
    interlaced.globalBits = 4;
    interlaced.height = 21;
    interlaced.screenHeight = 21;
    interlaced.interlaced = true;
    GifRecipe oneBit;
    oneBit.globalBits = 1;
    oneBit.width = 13;
    oneBit.screenWidth = 13;
    files.push_back(
        {QStringLiteral("ico-4-bits-colors-ffffffff.ico"), iconOf(16, 16, 4, 0xFFFFFFFFu, 16)});
    files.push_back({QStringLiteral("ico-4-bits-colors-1000.ico"), iconOf(16, 16, 4, 1000, 16)});
    files.push_back({QStringLiteral("ico-2-bits.ico"), iconOf(16, 16, 2, 0, 4)});
    files.push_back({QStringLiteral("ico-1-bit-colors-3.ico"), iconOf(16, 16, 1, 3, 3)});

    // Chunks that are no picture data, claiming or inflating to gigabytes.
    const QByteArray smallPng = encoded(channelMixedPicture(9, 7), "png");
    const QByteArray gigabyte = deflatedZeros(qint64(1) << 30);
    files.push_back({QStringLiteral("png-text-claims-2gb.png"),
                     pngWith(smallPng, pngChunk("tEXt", QByteArray("a\0b", 3), 0x7FFFFFF0))});
    files.push_back(
        {QStringLiteral("png-itxt-claims-2gb.png"),
         pngWith(smallPng, pngChunk("iTXt", QByteArray("a\0\0\0\0\0b", 7), 0x7FFFFFF0))});
    files.push_back(
        {QStringLiteral("png-ztxt-claims-4gb.png"),
         pngWith(smallPng, pngChunk("zTXt", QByteArray("a\0\0", 3), 0xFFFFFFF0), true)});
    files.push_back({QStringLiteral("png-ztxt-inflates-1gb.png"),
                     pngWith(smallPng, pngChunk("zTXt", QByteArray("a\0\0", 3) + gigabyte))});
    files.push_back({QStringLiteral("png-iccp-inflates-1gb.png"),
                     pngWith(smallPng, pngChunk("iCCP", QByteArray("a\0\0", 3) + gigabyte))});
    files.push_back(
        {QStringLiteral("png-itxt-inflates-1gb.png"),
         pngWith(smallPng, pngChunk("iTXt", QByteArray("a\0\x01\0\0\0", 6) + gigabyte), true)});

    // An icon whose image is a PNG: the same chunks are dropped in it.
    files.push_back(
        {QStringLiteral("ico-png-text-claims-2gb.ico"),
         iconHoldingPng(pngWith(smallPng, pngChunk("tEXt", QByteArray("a\0b", 3), 0x7FFFFFF0)), 9,
                        7)});
    files.push_back(
        {QStringLiteral("ico-png-with-text.ico"),
         iconHoldingPng(pngWith(smallPng, pngChunk("tEXt", QByteArray("a\0b", 3))), 9, 7)});

    // Every cut of a few small good files.
    BitmapRecipe rle;
    rle.bits = 8;
    rle.compression = 1;
    rle.width = 9;
    rle.height = 7;
    rle.colorsUsed = 6;
    BitmapRecipe core;
    core.headerSize = 12;
    core.bits = 4;
    core.width = 9;
    core.height = 7;
    const QImage small = channelMixedPicture(9, 7);
    const std::vector<std::pair<const char*, QByteArray>> whole{
        {"bmp24", bitmapBytes(small)},
        {"rle8", makeBitmap(rle)},
        {"core4", makeBitmap(core)},
        {"png", encoded(small, "png")},
        {"jpeg", encoded(small, "jpeg")},
        {"gif", gifBytes(palettePicture(9, 7))},
        {"gif-small-local", gifOf(smallLocal)},
        {"gif-local", gifOf(local)},
        {"gif-interlaced", gifOf(interlaced)},
        {"gif-1-bit", gifOf(oneBit)},
        {"ico-4", iconOf(9, 7, 4, 0, 16)},
        {"ico-32", encoded(small, "ico")},
        {"pbm", encoded(small, "pbm")},
        {"pbmraw", encoded(small, "pbmraw")},
        {"pgm", encoded(small, "pgm")},
        {"pgmraw", encoded(small, "pgmraw")},
        {"ppm", encoded(small, "ppm")},
        {"ppmraw", encoded(small, "ppmraw")},
        {"xbm", encoded(small, "xbm")},
        {"xpm", encoded(palettePicture(9, 7), "xpm")},
    };
    for (const auto& [kind, bytes] : whole) {
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            files.push_back({QStringLiteral("cut-%1-%2").arg(QString::fromLatin1(kind)).arg(length),
                             bytes.left(length)});
        }
    }
    return files;
}

} // namespace vorunda::test
