/*
 * Finds the way up of a JPEG by walking its segment headers through a ByteSource until the first
 * scan and reading the orientation tag from the first directory of an EXIF block, with every
 * offset checked against the block. Damaged or cut-short data gives Normal, never an error. Each
 * orientation maps to the stored corner shown first. storedPartShown uses that corner to pick the
 * stored rectangle a box shows, and turned copies such a rectangle into its shown layout, so both
 * must be given the same orientation.
 */
#include "reader/PictureOrientation.h"

#include "reader/ByteSource.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vorunda {

namespace {

constexpr std::uint16_t ORIENTATION_TAG = 0x0112;
constexpr std::uint16_t SHORT_TYPE = 3;
constexpr std::size_t DIRECTORY_ENTRY_BYTES = 12;

constexpr std::uint8_t START_OF_SCAN = 0xDA;
constexpr std::uint8_t END_OF_IMAGE = 0xD9;
constexpr std::uint8_t EXIF_SEGMENT = 0xE1; // APP1
// A file of nothing but segments is walked this far and no farther.
constexpr int MAX_SEGMENTS = 1000;

// Reads 16 and 32-bit numbers of a TIFF block in its byte order; false when
// they would lie past its end.
class TiffBytes {
public:
    TiffBytes(std::span<const std::uint8_t> bytes, bool bigEndian)
        : bytes_(bytes), bigEndian_(bigEndian) {}

    bool read16(std::uint64_t at, std::uint16_t& value) const {
        // Written as a subtraction so that `at + 2` cannot overflow: with 8 bytes, at 7 leaves 1
        // byte and fails, at 6 leaves 2 and succeeds.
        if (at > bytes_.size() || bytes_.size() - at < 2) {
            return false;
        }
        const std::uint16_t first = bytes_[at];
        const std::uint16_t second = bytes_[at + 1];
        value =
            bigEndian_ ? std::uint16_t(first << 8 | second) : std::uint16_t(second << 8 | first);
        return true;
    }

    bool read32(std::uint64_t at, std::uint32_t& value) const {
        std::uint16_t high = 0;
        std::uint16_t low = 0;
        // The 32-bit value is built from two 16-bit halves, the first being the high one only in
        // big-endian order: little-endian bytes 08 00 00 00 give low 8, high 0, value 8.
        if (!read16(at, bigEndian_ ? high : low) || !read16(at + 2, bigEndian_ ? low : high)) {
            return false;
        }
        value = std::uint32_t(high) << 16 | low;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool bigEndian_;
};

bool isStandalone(std::uint8_t marker) {
    // These markers (restart markers and 0x01) carry no length field, so the walk steps over their
    // two bytes alone.
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

} // namespace

bool turnsSideways(PictureOrientation orientation) {
    // Relies on the enum order: values 5 to 8 are exactly the orientations that swap width and
    // height.
    return orientation >= PictureOrientation::Transposed;
}

PictureOrientation exifOrientation(std::span<const std::uint8_t> tiff) {
    if (tiff.size() < 8) {
        return PictureOrientation::Normal;
    }
    bool bigEndian = false;
    // Indexing is in range because the block was checked to hold at least 8 bytes.
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (tiff[0] != 'I' || tiff[1] != 'I') {
        return PictureOrientation::Normal;
    }
    const TiffBytes bytes(tiff, bigEndian);
    std::uint16_t magic = 0;
    std::uint32_t directory = 0;
    std::uint16_t entries = 0;
    // A directory offset pointing past the block fails here, in read16, before any entry is looked
    // at.
    if (!bytes.read16(2, magic) || magic != 42 || !bytes.read32(4, directory) ||
        !bytes.read16(directory, entries)) {
        return PictureOrientation::Normal;
    }
    for (std::uint64_t i = 0; i < entries; ++i) {
        // Computed in 64 bits, so a 32-bit directory offset plus up to 65535 entries of 12 bytes
        // cannot wrap; each entry is still bounds-checked by the reads below.
        const std::uint64_t entry = std::uint64_t(directory) + 2 + i * DIRECTORY_ENTRY_BYTES;
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::uint16_t value = 0;
        if (!bytes.read16(entry, tag)) {
            return PictureOrientation::Normal;
        }
        if (tag != ORIENTATION_TAG) {
            continue;
        }
        // Only one SHORT with a value from 1 to 8 counts; for a single SHORT the value sits in the
        // first two bytes of the entry's value field in either byte order.
        if (!bytes.read16(entry + 2, type) || !bytes.read32(entry + 4, count) ||
            !bytes.read16(entry + 8, value) || type != SHORT_TYPE || count != 1 || value < 1 ||
            value > 8) {
            return PictureOrientation::Normal;
        }
        return PictureOrientation(value);
    }
    return PictureOrientation::Normal;
}

PictureOrientation jpegOrientation(ByteSource& file) {
    std::uint64_t at = 2; // past the start of the image
    for (int segment = 0; segment < MAX_SEGMENTS; ++segment) {
        std::array<std::uint8_t, 4> head{};
        if (file.readAt(at, head.data(), 2) != 2 || head[0] != 0xFF) {
            return PictureOrientation::Normal;
        }
        const std::uint8_t marker = head[1];
        // Fill bytes move the walk one byte at a time and count toward MAX_SEGMENTS like segments.
        if (marker == 0xFF) { // a fill byte before the marker
            ++at;
            continue;
        }
        if (marker == START_OF_SCAN || marker == END_OF_IMAGE) {
            return PictureOrientation::Normal;
        }
        if (isStandalone(marker)) {
            at += 2;
            continue;
        }
        if (file.readAt(at + 2, head.data() + 2, 2) != 2) {
            return PictureOrientation::Normal;
        }
        // The length counts its own two bytes, so anything below 2 is malformed and the payload is
        // length - 2.
        const std::size_t length = std::size_t(head[2]) << 8 | head[3];
        if (length < 2) {
            return PictureOrientation::Normal;
        }
        static constexpr std::array<std::uint8_t, 6> EXIF_HEADER = {'E', 'x', 'i', 'f', 0, 0};
        const std::size_t payload = length - 2;
        // An APP1 block without the "Exif\0\0" header is skipped and the walk goes on to later
        // segments.
        if (marker == EXIF_SEGMENT && payload > EXIF_HEADER.size()) {
            std::vector<std::uint8_t> block(payload);
            if (file.readAt(at + 4, block.data(), payload) != payload) {
                return PictureOrientation::Normal;
            }
            if (std::equal(EXIF_HEADER.begin(), EXIF_HEADER.end(), block.begin())) {
                return exifOrientation(std::span(block).subspan(EXIF_HEADER.size()));
            }
        }
        // Skips the marker's two bytes and the segment: a segment at offset 2 with length 16 puts
        // the next marker at 20.
        at += 2 + length;
    }
    return PictureOrientation::Normal;
}

namespace {

// The corner of the stored picture that turns into the top-left one.
struct StoredCorner {
    bool right = false;
    bool bottom = false;
};

StoredCorner cornerShownFirst(PictureOrientation orientation) {
    switch (orientation) {
    case PictureOrientation::Normal:
    case PictureOrientation::Transposed:
        return {false, false};
    case PictureOrientation::Mirrored:
    case PictureOrientation::TurnedLeft:
        return {true, false};
    case PictureOrientation::UpsideDown:
    case PictureOrientation::Transversed:
        return {true, true};
    case PictureOrientation::Flipped:
    case PictureOrientation::TurnedRight:
        return {false, true};
    }
    // Reached only by a value outside the eight, which then keeps the top-left corner.
    return {};
}

} // namespace

QRect storedPartShown(QSize stored, QSize box, PictureOrientation orientation) {
    const bool sideways = turnsSideways(orientation);
    // The box's sides swap for a sideways turn, are clamped at zero and capped by the stored size:
    // stored 4000×3000, box 800×600, TurnedRight gives width 600, height 800, and from the bottom
    // corner the rectangle (0, 2200, 600, 800).
    const int width = std::min(stored.width(), std::max(sideways ? box.height() : box.width(), 0));
    const int height =
        std::min(stored.height(), std::max(sideways ? box.width() : box.height(), 0));
    const StoredCorner corner = cornerShownFirst(orientation);
    return QRect(corner.right ? stored.width() - width : 0,
                 corner.bottom ? stored.height() - height : 0, width, height);
}

QImage turned(const QImage& part, PictureOrientation orientation) {
    if (orientation == PictureOrientation::Normal) {
        return part;
    }
    // Converting to a 32-bit format lets every pixel be moved as one QRgb.
    const QImage from = part.convertToFormat(
        part.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int w = from.width();
    const int h = from.height();
    const bool sideways = turnsSideways(orientation);
    const StoredCorner corner = cornerShownFirst(orientation);
    QImage to(sideways ? h : w, sideways ? w : h, from.format());
    // A failed allocation gives a null image, which is returned as it is.
    if (to.isNull()) {
        return to;
    }
    for (int y = 0; y < to.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 0; x < to.width(); ++x) {
            // Where the shown pixel (x, y) lies in the stored part: along
            // the stored columns when the picture turns sideways, counted
            // from the corner that is shown first.
            int sx = sideways ? y : x;
            int sy = sideways ? x : y;
            if (corner.right) {
                sx = w - 1 - sx;
            }
            if (corner.bottom) {
                sy = h - 1 - sy;
            }
            // For TurnedRight on a 600×800 part, shown (0, 0) gives sx 0 and sy 799: the stored
            // bottom-left pixel becomes the top-left one.
            row[x] = reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx];
        }
    }
    return to;
}

} // namespace vorunda
