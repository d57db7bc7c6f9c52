#pragma once

#include "files/FilePrompts.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <deque>
#include <optional>

namespace vorunda::test {

// Stands in for the dialogs and the message box: answers from a queue and
// keeps what the commands proposed and what they told the user.
class FakePrompts : public FilePrompts {
public:
    struct Asked {
        bool save = false;
        QString proposedName;
        QStringList nameFilters;
        bool confirmOverwrite = false;
    };

    std::deque<std::optional<QString>> answers; // std::nullopt: closed without a choice
    std::vector<Asked> asked;
    QStringList warnings;

    std::optional<QString> askOpenFileName(QWidget*, const QString& proposedName,
                                           const QStringList& nameFilters) override {
        asked.push_back({false, proposedName, nameFilters, false});
        return nextAnswer();
    }
    std::optional<QString> askSaveFileName(QWidget*, const QString& proposedName,
                                           const QStringList& nameFilters,
                                           bool confirmOverwrite) override {
        asked.push_back({true, proposedName, nameFilters, confirmOverwrite});
        return nextAnswer();
    }
    void warn(QWidget*, const QString& message) override { warnings << message; }

private:
    std::optional<QString> nextAnswer() {
        if (answers.empty()) {
            return std::nullopt;
        }
        const bool chosen = answers.front().has_value();
        const QString name = answers.front().value_or(QString());
        answers.pop_front();
        if (!chosen) {
            return std::nullopt;
        }
        return name;
    }
};

// A picture in which neighbouring pixels differ in every channel, so a
// shifted, flipped or swapped pixel shows.
inline QImage distinctPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y,
                             qRgb((x * 37 + y * 11) & 0xFF, (x * 13 + y * 71 + 5) & 0xFF,
                                  (x * 101 + y * 29 + 9) & 0xFF));
        }
    }
    return picture;
}

// A 24-bit bitmap written field by field, independently of the program's
// writer; with `topDown` the header gives a negative height and the rows are
// stored from the top.
inline QByteArray bitmapBytes(const QImage& picture, bool topDown = false) {
    const int width = picture.width();
    const int height = picture.height();
    const int rowSize = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + rowSize * height) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(topDown ? -height : height) << quint16(1)
        << quint16(24) << quint32(0) << quint32(rowSize * height) << quint32(3780) << quint32(3780)
        << quint32(0) << quint32(0);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel));
        }
        for (int pad = width * 3; pad < rowSize; ++pad) {
            out << quint8(0);
        }
    }
    return bytes;
}

// Only the two headers of a bitmap that claims the given size.
inline QByteArray bitmapHeaderClaiming(int width, int height) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 rowSize = (quint32(width) * 3 + 3) / 4 * 4;
    out.writeRawData("BM", 2);
    out << quint32(0) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(rowSize * quint32(height)) << quint32(0) << quint32(0) << quint32(0)
        << quint32(0);
    return bytes;
}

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

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vorunda::test
