#pragma once

// Files of the formats other than the bitmap, made by hand where Qt writes
// none (GIF) or where the test needs a field Qt never writes: a first frame
// smaller than the screen, a local colour table, interlaced rows, an icon
// whose colours-used field lies, PNG chunks of any length.

#include <QByteArray>
#include <QRgb>
#include <QtEndian>
#include <vector>

namespace vorunda::test {

inline void putLittle16(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void putLittle32(QByteArray& out, quint32 value) {
    putLittle16(out, int(value & 0xFFFF));
    putLittle16(out, int(value >> 16));
}

// A GIF of one frame (or two) whose pixel (x, y) of the frame is colour
// (x * 7 + y * 13) modulo the colours of its table.
struct GifRecipe {
    int screenWidth = 9;
    int screenHeight = 7;
    int globalBits = 8; // 2^bits colours; 0: no global table
    int background = 0; // index into the global table
    int left = 0;       // the frame's place on the screen
    int top = 0;
    int width = 9;
    int height = 7;
    int localBits = 0; // 0: no local table
    bool interlaced = false;
    int transparent = -1; // index of the transparent colour, -1: none
    bool secondFrame = false;
};

// A first frame of 6 x 4 at (2, 3) on a screen of 12 x 10, whose global
// table of 16 colours gives the background, colour 5.
inline GifRecipe smallFirstFrame() {
    GifRecipe recipe;
    recipe.screenWidth = 12;
    recipe.screenHeight = 10;
    recipe.globalBits = 4;
    recipe.background = 5;
    recipe.left = 2;
    recipe.top = 3;
    recipe.width = 6;
    recipe.height = 4;
    return recipe;
}

inline QRgb gifGlobalColor(int index) {
    return qRgb((index * 37) & 0xFF, (index * 91 + 40) & 0xFF, (255 - index * 53) & 0xFF);
}

inline QRgb gifLocalColor(int index) {
    return qRgb((index * 71 + 13) & 0xFF, (index * 29) & 0xFF, (index * 113 + 7) & 0xFF);
}

// The frame's rows in the order the file stores them.
inline std::vector<int> gifRowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            rows.push_back(y);
        }
        return rows;
    }
    const int starts[4] = {0, 4, 2, 1};
    const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) {
            rows.push_back(y);
        }
    }
    return rows;
}

// Every pixel as its own code, with a clear code before the table would
// make the codes wider.
inline QByteArray gifImageData(const GifRecipe& r, int colors) {
    const int minimumCodeSize = colors <= 4 ? 2 : (colors <= 16 ? 4 : 8);
    const int clear = 1 << minimumCodeSize;
    const int width = minimumCodeSize + 1;
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0;
    const auto putCode = [&](int code) {
        pending |= quint32(code) << pendingBits;
        pendingBits += width;
        while (pendingBits >= 8) {
            codes.append(char(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    int sinceClear = 0;
    for (const int y : gifRowOrder(r.height, r.interlaced)) {
        for (int x = 0; x < r.width; ++x) {
            if (sinceClear % (clear - 2) == 0) {
                putCode(clear);
                sinceClear = 0;
            }
            putCode((x * 7 + y * 13) % colors);
            ++sinceClear;
        }
    }
    putCode(clear + 1);
    if (pendingBits > 0) {
        codes.append(char(pending & 0xFF));
    }
    QByteArray out;
    out.append(char(minimumCodeSize));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

inline QByteArray gifOf(const GifRecipe& r) {
    QByteArray out("GIF89a");
    putLittle16(out, r.screenWidth);
    putLittle16(out, r.screenHeight);
    out.append(char(r.globalBits > 0 ? 0x80 | (r.globalBits - 1) : 0));
    out.append(char(r.background));
    out.append(char(0));
    for (int i = 0; i < (r.globalBits > 0 ? 1 << r.globalBits : 0); ++i) {
        const QRgb color = gifGlobalColor(i);
        out.append(char(qRed(color)));
        out.append(char(qGreen(color)));
        out.append(char(qBlue(color)));
    }
    if (r.transparent >= 0) {
        out.append("\x21\xF9\x04\x01\x00\x00", 6);
        out.append(char(r.transparent));
        out.append(char(0));
    }
    const int frames = r.secondFrame ? 2 : 1;
    for (int frame = 0; frame < frames; ++frame) {
        out.append(char(0x2C));
        putLittle16(out, r.left);
        putLittle16(out, r.top);
        putLittle16(out, r.width);
        putLittle16(out, r.height);
        out.append(
            char((r.localBits > 0 ? 0x80 | (r.localBits - 1) : 0) | (r.interlaced ? 0x40 : 0)));
        for (int i = 0; i < (r.localBits > 0 ? 1 << r.localBits : 0); ++i) {
            const QRgb color = gifLocalColor(i);
            out.append(char(qRed(color)));
            out.append(char(qGreen(color)));
            out.append(char(qBlue(color)));
        }
        const int colors = 1 << (r.localBits > 0 ? r.localBits : r.globalBits);
        out.append(gifImageData(r, colors));
    }
    out.append(char(0x3B));
    return out;
}

// An icon file of one image stored as a bitmap: the header with the given
// depth and colours-used field, a colour table of `tableEntries` and the
// rows, then the mask.
inline QByteArray iconOf(int width, int height, int bits, quint32 colorsUsed, int tableEntries) {
    const int rowBytes = (width * bits + 31) / 32 * 4;
    const int maskBytes = (width + 31) / 32 * 4;
    const int imageBytes = 40 + tableEntries * 4 + (rowBytes + maskBytes) * height;
    QByteArray out;
    putLittle16(out, 0);
    putLittle16(out, 1); // an icon
    putLittle16(out, 1); // of one image
    out.append(char(width & 0xFF));
    out.append(char(height & 0xFF));
    out.append(char(bits <= 8 ? (1 << bits) & 0xFF : 0));
    out.append(char(0));
    putLittle16(out, 1);
    putLittle16(out, bits);
    putLittle32(out, quint32(imageBytes));
    putLittle32(out, 6 + 16);
    putLittle32(out, 40);
    putLittle32(out, quint32(width));
    putLittle32(out, quint32(height * 2));
    putLittle16(out, 1);
    putLittle16(out, bits);
    putLittle32(out, 0);
    putLittle32(out, quint32((rowBytes + maskBytes) * height));
    putLittle32(out, 0);
    putLittle32(out, 0);
    putLittle32(out, colorsUsed);
    putLittle32(out, 0);
    for (int i = 0; i < tableEntries; ++i) {
        out.append(char((i * 53) & 0xFF));
        out.append(char((i * 101 + 17) & 0xFF));
        out.append(char((i * 29 + 200) & 0xFF));
        out.append(char(0));
    }
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < rowBytes; ++i) {
            out.append(char((i * 31 + y * 17) & 0xFF));
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < maskBytes; ++i) {
            out.append(char(y % 2 == 0 && i == 0 ? 0x81 : 0));
        }
    }
    return out;
}

// An icon file of one image stored as the PNG `png` of the given size.
inline QByteArray iconHoldingPng(const QByteArray& png, int width, int height) {
    QByteArray out;
    putLittle16(out, 0);
    putLittle16(out, 1);
    putLittle16(out, 1);
    out.append(char(width & 0xFF));
    out.append(char(height & 0xFF));
    out.append(char(0));
    out.append(char(0));
    putLittle16(out, 1);
    putLittle16(out, 32);
    putLittle32(out, quint32(png.size()));
    putLittle32(out, 6 + 16);
    return out + png;
}

// One PNG chunk with its length field (which may lie) and its checksum.
inline QByteArray pngChunk(const char* type, const QByteArray& data, qint64 claimedLength = -1) {
    QByteArray out(4, '\0');
    qToBigEndian(quint32(claimedLength >= 0 ? claimedLength : data.size()), out.data());
    QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : body) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    out.append(body);
    QByteArray check(4, '\0');
    qToBigEndian(crc ^ 0xFFFFFFFFu, check.data());
    out.append(check);
    return out;
}

// A zlib stream that inflates to `count` zero bytes (count >= 1): one
// literal, then copies of the 258 bytes before, each in 13 bits of a block of
// fixed codes. A gigabyte takes some 6.5 MB.
inline QByteArray deflatedZeros(qint64 count) {
    QByteArray out("\x78\x01", 2);
    quint32 pending = 0;
    int pendingBits = 0;
    const auto putBits = [&](quint32 value, int bits) {
        pending |= value << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8) {
            out.append(char(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    const auto putCode = [&](quint32 code, int bits) {
        quint32 reversed = 0;
        for (int i = 0; i < bits; ++i) {
            reversed |= ((code >> i) & 1u) << (bits - 1 - i);
        }
        putBits(reversed, bits);
    };
    putBits(1, 1); // the last block
    putBits(1, 2); // of fixed codes
    const quint32 literalZero = 0x30;
    putCode(literalZero, 8);
    qint64 left = count - 1;
    out.reserve(qsizetype(left / 258 * 13 / 8 + 64));
    for (; left >= 258; left -= 258) {
        putCode(0xC5, 8); // length 258
        putCode(0, 5);    // distance 1
    }
    for (; left > 0; --left) {
        putCode(literalZero, 8);
    }
    putCode(0, 7); // end of block
    if (pendingBits > 0) {
        putBits(0, 8 - pendingBits);
    }
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    const quint32 adler = (quint32(count % 65521) << 16) | 1u;
    QByteArray check(4, '\0');
    qToBigEndian(adler, check.data());
    return out + check;
}

// `png` with `chunks` put just after its header chunk (IHDR), or just before
// its end chunk (IEND).
inline QByteArray pngWith(const QByteArray& png, const QByteArray& chunks, bool beforeEnd = false) {
    const qsizetype afterHeader = 8 + 8 + 13 + 4;
    const qsizetype at = beforeEnd ? png.size() - 12 : afterHeader;
    return png.left(at) + chunks + png.mid(at);
}

} // namespace vorunda::test
