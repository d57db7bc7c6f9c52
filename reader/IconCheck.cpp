/*
 * Checks the first image of an icon or cursor file before Qt's icon decoder reads it. Small
 * readers take little-endian fields from the directory and the image's header. A PNG image is
 * replaced in place by its picture chunks and its directory size rewritten, while a bitmap image
 * is judged by its depth and colours-used field. Anything the checks cannot read is returned
 * unchanged with no problem, for the decoder to judge.
 */
#include "reader/IconCheck.h"

#include "reader/PngChunks.h"

namespace vorunda {

namespace {

constexpr qsizetype DIRECTORY_SIZE = 6;
constexpr qsizetype ENTRY_SIZE = 16;
constexpr qsizetype BITMAP_HEADER_SIZE = 40;

std::uint32_t little16(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) |
           (std::uint32_t(std::uint8_t(bytes[at + 1])) << 8);
}

std::uint32_t little32(const QByteArray& bytes, qsizetype at) {
    return little16(bytes, at) | (little16(bytes, at + 2) << 16);
}

std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
           (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) |
           std::uint32_t(std::uint8_t(bytes[at + 3]));
}

void putLittle32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

bool isIconSignature(const QByteArray& bytes) {
    if (bytes.size() < DIRECTORY_SIZE) {
        return false;
    }
    const std::uint32_t type = little16(bytes, 2);
    // Reserved word 0, then type 1 for an icon or 2 for a cursor.
    return little16(bytes, 0) == 0 && (type == 1 || type == 2);
}

IconCheck checkIcon(const QByteArray& bytes) {
    IconCheck check;
    check.bytes = bytes;
    // No images, or no room for the first directory entry: the bytes go to the decoder unchanged.
    if (!isIconSignature(bytes) || little16(bytes, 4) == 0 ||
        bytes.size() < DIRECTORY_SIZE + ENTRY_SIZE) {
        return check;
    }
    const qsizetype entry = DIRECTORY_SIZE;
    const bool cursor = little16(bytes, 2) == 2;
    const std::uint32_t entryPlanes = little16(bytes, entry + 4);
    const std::uint32_t entryBits = little16(bytes, entry + 6);
    const std::uint32_t storedSize = little32(bytes, entry + 8);
    const std::uint32_t offset = little32(bytes, entry + 12);
    // Only what the icon decoder takes for an icon: it has no signature of
    // its own, so the decoder judges by these fields.
    const bool taken = bytes[entry + 3] == 0 && (entryPlanes <= 1 || cursor) &&
                       (entryBits <= 32 || cursor) && storedSize >= BITMAP_HEADER_SIZE;
    if (!taken || offset >= std::uint32_t(bytes.size())) {
        return check;
    }
    // mid stops at the array's end, so an image whose stored size runs past the file comes out
    // shorter than the directory says.
    const QByteArray image = bytes.mid(qsizetype(offset), qsizetype(storedSize));
    if (isPngSignature(image)) {
        PngPictureChunks png = pngPictureChunks(image);
        if (png.cutShort) {
            check.problem = IconProblem::CutShort;
            return check;
        }
        check.bytes =
            bytes.left(qsizetype(offset)) + png.bytes + bytes.mid(qsizetype(offset) + image.size());
        // The entry's size field is set to the narrowed PNG's length so the directory matches the
        // rebuilt file.
        putLittle32(check.bytes, entry + 8, std::uint32_t(png.bytes.size()));
        // The header chunk's width and height follow the signature, the
        // chunk's length and its type; sides past int are no size at all.
        if (png.bytes.size() >= 24) {
            const std::uint32_t width = bigEndian32(png.bytes, 16);
            const std::uint32_t height = bigEndian32(png.bytes, 20);
            // A side of 0x80000000 would turn negative as an int, so pngSize stays invalid.
            if (width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu) {
                check.pngSize = QSize(int(width), int(height));
            }
        }
        return check;
    }
    if (image.size() < BITMAP_HEADER_SIZE) {
        return check;
    }
    const std::uint32_t headerBits = little16(image, 14);
    // A header bit count of 0 falls back to the directory entry's count.
    check.bitsPerPixel = int(headerBits != 0 ? headerBits : entryBits);
    check.colorsUsed = little32(image, 32);
    // For example, 8 bits with 300 colours used is ColorsUsed, and 2 bits is Depth.
    switch (check.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
        if (check.colorsUsed > 256) {
            check.problem = IconProblem::ColorsUsed;
        }
        break;
    case 16: // refused by the decoder itself
    case 24:
    case 32:
        break;
    default:
        check.problem = IconProblem::Depth;
    }
    return check;
}

} // namespace vorunda
