#pragma once

// The file tests' own pictures in formats other than the bitmap, beside the
// images every picture test shares: the test pictures, the tests' bitmap
// writer and the files. Qt Gui only: the reader's tests and tools use them too.

#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QtEndian>

namespace vorunda::test {

// A picture of at most 256 colors, kept as indices into its color table.
inline QImage palettePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (int i = 0; i < 256; ++i) {
        colors << qRgb(i, (i * 67) & 0xFF, 255 - i);
    }
    picture.setColorTable(colors);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, uint((x * 7 + y * 13) & 0xFF));
        }
    }
    return picture;
}

// A GIF of a palettePicture(). Qt reads GIF but does not write it, so the test
// writes one itself: every pixel as its own 9-bit code, with a clear code
// often enough that the code width never grows.
inline QByteArray gifBytes(const QImage& picture) {
    QByteArray bytes("GIF89a");
    const auto put16 = [&bytes](int value) {
        bytes.append(char(value & 0xFF));
        bytes.append(char((value >> 8) & 0xFF));
    };
    put16(picture.width());
    put16(picture.height());
    bytes.append(char(0xF7)); // global color table of 256 entries
    bytes.append(char(0));
    bytes.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb color = picture.color(i);
        bytes.append(char(qRed(color)));
        bytes.append(char(qGreen(color)));
        bytes.append(char(qBlue(color)));
    }
    bytes.append(char(0x2C));
    put16(0);
    put16(0);
    put16(picture.width());
    put16(picture.height());
    bytes.append(char(0));
    bytes.append(char(8)); // minimum code size

    constexpr int CLEAR = 256;
    constexpr int END = 257;
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0;
    const auto putCode = [&](int code) {
        pending |= quint32(code) << pendingBits;
        pendingBits += 9;
        while (pendingBits >= 8) {
            codes.append(char(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    int sinceClear = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (sinceClear % 250 == 0) {
                putCode(CLEAR);
                sinceClear = 0;
            }
            putCode(picture.pixelIndex(x, y));
            ++sinceClear;
        }
    }
    putCode(END);
    if (pendingBits > 0) {
        codes.append(char(pending & 0xFF));
    }
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        bytes.append(char(block.size()));
        bytes.append(block);
    }
    bytes.append(char(0));
    bytes.append(char(0x3B));
    return bytes;
}

// A PNG whose header claims the given size (and, where given, bit depth and
// colour type); its pixel data is that of 1 x 1.
inline QByteArray pngClaiming(quint32 width, quint32 height, int bitDepth = -1,
                              int colorType = -1) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&buffer, "png");
    }
    // The IHDR chunk follows the 8-byte signature: length, type, width, height.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    if (bitDepth >= 0) {
        bytes[24] = char(bitDepth);
    }
    if (colorType >= 0) {
        bytes[25] = char(colorType);
    }
    quint32 crc = 0xFFFFFFFF;
    for (int i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    qToBigEndian(crc ^ 0xFFFFFFFFu, bytes.data() + 29);
    return bytes;
}

} // namespace vorunda::test
