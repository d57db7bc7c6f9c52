/*
 * Builds complete Windows bitmap files in memory from a BitmapRecipe. BitmapMaker::bytes writes
 * the file header, then the info header (the 12-byte form with 16-bit fields, or a longer form),
 * any masks, the colour table and the pixel data. The pixel data is either padded raw rows or
 * run-length coded rows. Every pixel value comes from value(), a hash of its position, so the same
 * recipe always gives the same bytes. makeBitmap is the one-call entry point.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace vorunda::test {

// A Windows bitmap to make: every header size, depth, compression and
// orientation the reader supports, with pixels that differ from their
// neighbours and runs where run-length coding has something to do.
struct BitmapRecipe {
    std::uint32_t headerSize = 40; // 12, 40, 108 or 124
    int bits = 24;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    // Written as a negative height. Otherwise the rows are stored from the bottom up.
    bool topDown = false;
    int width = 1;
    int height = 1;
    std::uint32_t colorsUsed = 0;                   // 0: the whole table for the depth
    std::array<std::uint32_t, 4> masks{0, 0, 0, 0}; // red, green, blue, alpha

    // Used as the test name, so it holds only letters, digits and underscores. The masks are
    // printed in hex.
    QString name() const {
        return QStringLiteral("h%1_b%2_c%3_%4_%5x%6_n%7_r%8_a%9")
            .arg(headerSize)
            .arg(bits)
            .arg(compression)
            .arg(topDown ? QStringLiteral("down") : QStringLiteral("up"))
            .arg(width)
            .arg(height)
            .arg(colorsUsed)
            .arg(masks[0], 0, 16)
            .arg(masks[3], 0, 16);
    }
};

// A deterministic hash of two numbers: the same pair always gives the same result, which keeps the
// fixtures reproducible.
inline std::uint32_t mixed(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

class BitmapMaker {
public:
    explicit BitmapMaker(const BitmapRecipe& recipe) : r_(recipe) {}

    QByteArray bytes() {
        // Depths of 8 bits or fewer are indexed. For example, 4 bits with colorsUsed 0 gives a
        // table of 16 entries, and colorsUsed 5 gives 5 entries.
        const bool indexed = r_.bits <= 8;
        const std::uint32_t tableSize =
            indexed ? (r_.colorsUsed != 0 ? r_.colorsUsed : 1u << r_.bits) : 0;
        // Entries of the 12-byte header are three bytes. All other headers add a fourth, zero
        // byte.
        const int entrySize = r_.headerSize == 12 ? 3 : 4;
        // With the 40-byte header, bit-field masks follow the header outside its declared size.
        // The 108 and 124-byte headers hold them inside.
        const bool maskAfterHeader = r_.headerSize == 40 && r_.compression == 3;
        // For example, a 40-byte header at 8 bits with a full table gives 14 + 40 + 256 × 4 =
        // 1078.
        const std::uint32_t pixelOffset =
            14 + r_.headerSize + (maskAfterHeader ? 12 : 0) + tableSize * std::uint32_t(entrySize);
        QByteArray pixels =
            r_.compression == 1 || r_.compression == 2 ? runLengths(tableSize) : rows(tableSize);

        QByteArray out("BM");
        put32(out, pixelOffset + std::uint32_t(pixels.size()));
        put32(out, 0);
        put32(out, pixelOffset);
        put32(out, r_.headerSize);
        if (r_.headerSize == 12) {
            put16(out, std::uint32_t(r_.width));
            // A negative height is cast to unsigned. put16 then keeps only its low 16 bits.
            put16(out, std::uint32_t(r_.topDown ? -r_.height : r_.height));
            put16(out, 1);
            put16(out, std::uint32_t(r_.bits));
        } else {
            put32(out, std::uint32_t(r_.width));
            put32(out, std::uint32_t(r_.topDown ? -r_.height : r_.height));
            put16(out, 1);
            put16(out, std::uint32_t(r_.bits));
            put32(out, r_.compression);
            // The image size field is the exact byte count of the pixel data, coded or not.
            put32(out, std::uint32_t(pixels.size()));
            put32(out, 2835);
            put32(out, 2835);
            put32(out, r_.colorsUsed);
            put32(out, 0);
            if (r_.headerSize >= 108 || maskAfterHeader) {
                // Four masks (with alpha) for the long headers, three for the 40-byte one.
                for (int i = 0; i < (r_.headerSize >= 108 ? 4 : 3); ++i) {
                    put32(out, r_.masks[std::size_t(i)]);
                }
            }
            // Pads the long headers up to their size. With the 40-byte header the size is already
            // reached, even after the masks.
            while (std::uint32_t(out.size()) < 14 + r_.headerSize) {
                out.append('\0'); // colour space, end points, gamma, intent, profile
            }
        }
        // Each table entry is three hashed bytes, plus the zero byte when entries are four bytes
        // wide.
        for (std::uint32_t i = 0; i < tableSize; ++i) {
            out.append(char(mixed(i, 1) & 0xFF));
            out.append(char(mixed(i, 2) & 0xFF));
            out.append(char(mixed(i, 3) & 0xFF));
            if (entrySize == 4) {
                out.append('\0');
            }
        }
        out.append(pixels);
        return out;
    }

    // The index or raw value of pixel (x, y), counted from the top.
    std::uint32_t value(int x, int y, std::uint32_t tableSize) const {
        // Runs of a few equal pixels, so that run-length coding uses both modes.
        const std::uint32_t h = mixed(std::uint32_t(x / (1 + y % 4)), std::uint32_t(y));
        // Indexed values are reduced modulo the table size, so every index points into the table,
        // including a short one set by colorsUsed.
        if (tableSize != 0) {
            return h % tableSize;
        }
        // 32 bits keeps the whole hash, which also avoids shifting 1 by 32. Other depths keep the
        // low bits, for example & 0xFFFF at 16.
        return r_.bits == 32 ? h : h & ((1u << r_.bits) - 1);
    }

private:
    // Little-endian, as every multi-byte field of the format.
    static void put16(QByteArray& out, std::uint32_t v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    }
    static void put32(QByteArray& out, std::uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    }

    // In a bottom-up file the first stored row is the bottom one, y = height − 1.
    int fileRowToY(int row) const { return r_.topDown ? row : r_.height - 1 - row; }

    QByteArray rows(std::uint32_t tableSize) const {
        // Rows are padded to a multiple of four bytes. For example, 7 pixels at 4 bits are 28
        // bits, which gives 4 bytes, and 7 pixels at 24 bits give 24 bytes.
        const int rowSize = (r_.width * r_.bits + 31) / 32 * 4;
        QByteArray out;
        for (int row = 0; row < r_.height; ++row) {
            QByteArray line(rowSize, '\0');
            const int y = fileRowToY(row);
            for (int x = 0; x < r_.width; ++x) {
                const std::uint32_t v = value(x, y, tableSize);
                if (r_.bits < 8) {
                    // Pixels narrower than a byte are packed from the most significant bit. At 4
                    // bits, x = 1 shifts by 0 into the low nibble.
                    const int bit = x * r_.bits;
                    line[bit / 8] = char(quint8(line[bit / 8]) | (v << (8 - r_.bits - bit % 8)));
                } else {
                    for (int b = 0; b < r_.bits / 8; ++b) {
                        // Bytes of wider values go low byte first.
                        line[x * (r_.bits / 8) + b] = char((v >> (8 * b)) & 0xFF);
                    }
                }
            }
            out.append(line);
        }
        return out;
    }

    // Codes each row as a mix of encoded runs of 2 to 255 equal pixels, absolute runs of at least
    // 3 differing pixels, and runs of one. Every row ends with the escape 0, 0, and the last row
    // with 0, 1 instead.
    QByteArray runLengths(std::uint32_t tableSize) const {
        const bool four = r_.compression == 2;
        QByteArray out;
        for (int row = 0; row < r_.height; ++row) {
            const int y = fileRowToY(row);
            int x = 0;
            while (x < r_.width) {
                int same = 1;
                while (x + same < r_.width && same < 255 &&
                       value(x + same, y, tableSize) == value(x, y, tableSize)) {
                    ++same;
                }
                if (same >= 2) {
                    const std::uint32_t v = value(x, y, tableSize);
                    out.append(char(same));
                    // In RLE4 the value byte repeats the index in both nibbles, so every pixel of
                    // the run gets it.
                    out.append(char(four ? (v << 4) | v : v));
                    x += same;
                    continue;
                }
                int literal = 1;
                // An absolute run stops before a pixel equal to the one before it, which can begin
                // an encoded run. Its length stays under one byte.
                while (x + literal < r_.width && literal < 254 &&
                       value(x + literal, y, tableSize) != value(x + literal - 1, y, tableSize)) {
                    ++literal;
                }
                // After a zero byte, counts 0, 1 and 2 are escapes, so an absolute run needs at
                // least 3 pixels. A shorter one is sent as a run of one, and the next pixel is
                // handled by the next pass.
                if (literal < 3) {
                    out.append(char(1));
                    const std::uint32_t v = value(x, y, tableSize);
                    // A run of one in RLE4 uses only the high nibble.
                    out.append(char(four ? v << 4 : v));
                    ++x;
                    continue;
                }
                out.append('\0');
                out.append(char(literal));
                QByteArray run;
                for (int i = 0; i < literal; ++i) {
                    const std::uint32_t v = value(x + i, y, tableSize);
                    if (!four) {
                        run.append(char(v));
                    } else if (i % 2 == 0) {
                        run.append(char(v << 4));
                    } else {
                        run[run.size() - 1] = char(quint8(run[run.size() - 1]) | v);
                    }
                }
                // Absolute runs must fill a whole number of 16-bit words.
                if (run.size() % 2 == 1) {
                    run.append('\0');
                }
                out.append(run);
                x += literal;
            }
            out.append('\0');
            out.append(row + 1 == r_.height ? char(1) : char(0));
        }
        return out;
    }

    // The maker keeps its own copy of the recipe.
    BitmapRecipe r_;
};

// Builds a one-off maker for the recipe and returns the file's bytes.
inline QByteArray makeBitmap(const BitmapRecipe& recipe) {
    return BitmapMaker(recipe).bytes();
}

} // namespace vorunda::test
