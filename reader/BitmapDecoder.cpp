#include "reader/BitmapDecoder.h"

#include "reader/BitmapFormat.h"
#include "reader/PictureLimits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

namespace vorunda {

namespace {

using namespace bitmap;

constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

std::uint32_t littleEndian16(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8);
}

std::uint32_t littleEndian32(const std::uint8_t* at) {
    return littleEndian16(at) | (littleEndian16(at + 2) << 16);
}

std::uint32_t opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return OPAQUE_BLACK | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}

// One channel of a pixel of 16 or 32 bits: the bits under the mask, moved
// down and widened to eight bits by the mask's scale.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t scale = 0;

    static bool fromMask(std::uint32_t mask, Channel& channel) {
        channel.mask = mask;
        channel.shift = 0;
        while (mask != 0 && (mask & 1u) == 0) {
            mask >>= 1;
            ++channel.shift;
        }
        // A mask of all 32 bits has no scale that fits.
        if (mask == 0xFFFFFFFFu) {
            return false;
        }
        channel.scale = 256u / (mask + 1u);
        return true;
    }

    std::uint32_t of(std::uint32_t pixel) const {
        return (((pixel & mask) >> shift) * scale) & 0xFF;
    }
};

// Reads a run-length stream front to back in blocks; past its end every byte
// is missing.
class StreamReader {
public:
    StreamReader(ByteSource& file, std::uint64_t start, std::uint64_t end)
        : file_(file), next_(start), end_(end) {}

    bool next(std::uint8_t& byte) {
        if (at_ == filled_) {
            if (next_ >= end_) {
                return false;
            }
            const std::size_t wanted = std::size_t(std::min<std::uint64_t>(end_ - next_, BLOCK));
            filled_ = file_.readAt(next_, block_.data(), wanted);
            at_ = 0;
            next_ += wanted;
            if (filled_ == 0) {
                next_ = end_;
                return false;
            }
        }
        byte = block_[at_++];
        return true;
    }

private:
    static constexpr std::size_t BLOCK = 64 * 1024;
    ByteSource& file_;
    std::uint64_t next_;
    std::uint64_t end_;
    std::array<std::uint8_t, BLOCK> block_{};
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
};

struct Layout {
    std::uint32_t headerSize = 0;
    bool topDown = false;
    std::uint64_t tableStart = 0;
    int tableEntrySize = 4;
    std::uint32_t colorsUsed = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
};

class Decoder {
public:
    Decoder(ByteSource& file, int boxWidth, int boxHeight, std::vector<std::uint32_t> storage)
        : file_(file), boxWidth_(boxWidth), boxHeight_(boxHeight) {
        result_.pixels = std::move(storage);
    }

    DecodedBitmap run() {
        if (!readHeaders() || !readColors()) {
            return std::move(result_);
        }
        result_.shownWidth = int(std::min<std::int64_t>(result_.width, std::max(boxWidth_, 0)));
        result_.shownHeight = int(std::min<std::int64_t>(result_.height, std::max(boxHeight_, 0)));
        if (result_.shownWidth == 0 || result_.shownHeight == 0) {
            return fail(BitmapProblem::NothingToShow);
        }
        // Both ways of decoding set every pixel: what the storage held stays
        // unseen, and none needs clearing first.
        result_.pixels.resize(std::size_t(result_.shownWidth) * std::size_t(result_.shownHeight));
        const bool decoded = result_.compression == RLE8 || result_.compression == RLE4
                                 ? decodeRunLengths()
                                 : decodeRows();
        if (!decoded) {
            result_.pixels.clear();
            result_.pixels.shrink_to_fit();
        }
        return std::move(result_);
    }

private:
    DecodedBitmap fail(BitmapProblem problem) {
        result_.problem = problem;
        return std::move(result_);
    }

    bool refuse(BitmapProblem problem) {
        result_.problem = problem;
        return false;
    }

    bool readHeaders() {
        std::array<std::uint8_t, FILE_HEADER_SIZE + V5_HEADER_SIZE> header{};
        const std::size_t got = file_.readAt(0, header.data(), header.size());
        if (got < FILE_HEADER_SIZE + 4) {
            return refuse(BitmapProblem::SizeUnreadable);
        }
        layout_.pixelOffset = littleEndian32(&header[10]);
        layout_.headerSize = littleEndian32(&header[FILE_HEADER_SIZE]);
        result_.headerSize = layout_.headerSize;
        const std::uint32_t headerSize = layout_.headerSize;
        const std::uint8_t* info = &header[FILE_HEADER_SIZE];
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::uint32_t planes = 0;
        if (headerSize == CORE_HEADER_SIZE) {
            if (got < FILE_HEADER_SIZE + CORE_HEADER_SIZE) {
                return refuse(BitmapProblem::SizeUnreadable);
            }
            width = std::int16_t(littleEndian16(info + 4));
            height = std::int16_t(littleEndian16(info + 6));
            planes = littleEndian16(info + 8);
            result_.bitsPerPixel = int(littleEndian16(info + 10));
            result_.compression = UNCOMPRESSED;
            layout_.tableEntrySize = 3;
        } else if (headerSize == INFO_HEADER_SIZE || headerSize == V4_HEADER_SIZE ||
                   headerSize == V5_HEADER_SIZE) {
            if (got < FILE_HEADER_SIZE + INFO_HEADER_SIZE) {
                return refuse(BitmapProblem::SizeUnreadable);
            }
            width = std::int32_t(littleEndian32(info + 4));
            height = std::int32_t(littleEndian32(info + 8));
            planes = littleEndian16(info + 12);
            result_.bitsPerPixel = int(littleEndian16(info + 14));
            result_.compression = littleEndian32(info + 16);
            layout_.colorsUsed = littleEndian32(info + 32);
        } else {
            return refuse(BitmapProblem::UnknownHeader);
        }
        layout_.topDown = height < 0;
        result_.width = width;
        result_.height = height < 0 ? -height : height;
        if (width <= 0 || height == 0) {
            return refuse(BitmapProblem::SizeUnreadable);
        }
        if (!checkSize()) {
            return false;
        }

        const int bits = result_.bitsPerPixel;
        const std::uint32_t compression = result_.compression;
        const bool knownDepth =
            bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        const bool knownCompression = compression == UNCOMPRESSED ||
                                      (compression == RLE8 && bits == 8) ||
                                      (compression == RLE4 && bits == 4) ||
                                      (compression == BIT_FIELDS && (bits == 16 || bits == 32));
        result_.planes = planes;
        if (planes != 1) {
            return refuse(BitmapProblem::Planes);
        }
        if (!knownDepth || !knownCompression) {
            return refuse(BitmapProblem::Unsupported);
        }

        // The masks follow the 40-byte part of the header: inside a V4 or V5
        // header, or after an info header when the rows are bit fields.
        const bool withMasks = headerSize >= V4_HEADER_SIZE || compression == BIT_FIELDS;
        const std::uint64_t masksAt = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
        std::uint64_t afterHeaders = FILE_HEADER_SIZE + headerSize;
        if (withMasks) {
            const int maskCount = headerSize >= V4_HEADER_SIZE ? 4 : 3;
            std::array<std::uint8_t, 16> masks{};
            if (file_.readAt(masksAt, masks.data(), std::size_t(maskCount) * 4) !=
                std::size_t(maskCount) * 4) {
                return refuse(BitmapProblem::CutShort);
            }
            for (int i = 0; i < maskCount; ++i) {
                layout_.masks[i] = littleEndian32(&masks[std::size_t(i) * 4]);
            }
            if (headerSize < V4_HEADER_SIZE) {
                afterHeaders = masksAt + 12;
            }
        }
        if (headerSize >= V4_HEADER_SIZE && got < FILE_HEADER_SIZE + headerSize) {
            return refuse(BitmapProblem::CutShort);
        }
        // The last field of a V5 header is reserved and must be zero.
        if (headerSize == V5_HEADER_SIZE && littleEndian32(info + 120) != 0) {
            return refuse(BitmapProblem::Reserved);
        }
        layout_.tableStart = afterHeaders;
        return true;
    }

    bool checkSize() {
        if (result_.width > MAX_PICTURE_SIDE || result_.height > MAX_PICTURE_SIDE ||
            result_.width * result_.height > MAX_PICTURE_PIXELS) {
            return refuse(BitmapProblem::TooLarge);
        }
        return true;
    }

    bool readColors() {
        std::uint64_t position = layout_.tableStart;
        const int bits = result_.bitsPerPixel;
        if (bits <= 8) {
            const std::uint32_t count = layout_.colorsUsed != 0 ? layout_.colorsUsed : 1u << bits;
            result_.colorsUsed = layout_.colorsUsed;
            if (count > 256) {
                return refuse(BitmapProblem::ColorsUsed);
            }
            const std::size_t entry = std::size_t(layout_.tableEntrySize);
            std::array<std::uint8_t, 256 * 4> table{};
            // The table must end before the file does: rows follow it.
            if (file_.readAt(position, table.data(), count * entry) != count * entry ||
                position + count * entry >= file_.size()) {
                return refuse(BitmapProblem::CutShort);
            }
            colors_.resize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint8_t* at = &table[i * entry];
                colors_[i] = opaque(at[2], at[1], at[0]);
            }
            position += count * entry;
        } else if (result_.compression == BIT_FIELDS) {
            for (int i = 0; i < 4; ++i) {
                if (!Channel::fromMask(layout_.masks[i], channels_[i])) {
                    result_.badMask = layout_.masks[i];
                    return refuse(BitmapProblem::Masks);
                }
            }
            result_.hasAlpha = layout_.masks[3] != 0;
        } else if (bits == 16) {
            channels_[0] = Channel{0x7C00, 7, 1};
            channels_[1] = Channel{0x03E0, 2, 1};
            channels_[2] = Channel{0x001F, 0, 8};
        } else {
            channels_[0] = Channel{0xFF0000, 16, 1};
            channels_[1] = Channel{0x00FF00, 8, 1};
            channels_[2] = Channel{0x0000FF, 0, 1};
            // Uncompressed 32-bit rows carry alpha in their top byte when a
            // V4 or V5 header says so with exactly that mask.
            if (bits == 32 && layout_.masks[3] == 0xFF000000u) {
                channels_[3] = Channel{0xFF000000u, 24, 1};
                result_.hasAlpha = true;
            }
        }
        // The rows start where the file header says, unless that points back
        // into the headers or the colour table.
        dataStart_ = position;
        if (layout_.pixelOffset < 0x80000000u && layout_.pixelOffset > position) {
            dataStart_ = layout_.pixelOffset;
        }
        if (dataStart_ >= file_.size()) {
            return refuse(BitmapProblem::CutShort);
        }
        return true;
    }

    std::uint32_t color(std::uint32_t index) const {
        return index < colors_.size() ? colors_[index] : OPAQUE_BLACK;
    }

    std::uint32_t pixelFrom(const std::uint8_t* row, int x) const {
        const int bits = result_.bitsPerPixel;
        if (bits <= 8) {
            const std::size_t bit = std::size_t(x) * std::size_t(bits);
            const std::uint32_t byte = row[bit / 8];
            const int shiftDown = int(8 - bits - (bit % 8));
            return color((byte >> shiftDown) & ((1u << bits) - 1));
        }
        const std::uint8_t* at = row + std::size_t(x) * std::size_t(bits / 8);
        std::uint32_t value = littleEndian16(at);
        if (bits > 16) {
            value |= std::uint32_t(at[2]) << 16;
        }
        if (bits > 24) {
            value |= std::uint32_t(at[3]) << 24;
        }
        const std::uint32_t alpha = result_.hasAlpha ? channels_[3].of(value) : 0xFF;
        return (alpha << 24) | (channels_[0].of(value) << 16) | (channels_[1].of(value) << 8) |
               channels_[2].of(value);
    }

    // Uncompressed rows: all of them must be in the file, as a row cut short
    // has no honest colour; only the shown ones are read.
    bool decodeRows() {
        const std::uint64_t bits = std::uint64_t(result_.bitsPerPixel);
        const std::uint64_t width = std::uint64_t(result_.width);
        const std::uint64_t height = std::uint64_t(result_.height);
        const std::uint64_t rowSize = (width * bits + 31) / 32 * 4;
        if (dataStart_ + rowSize * height > file_.size()) {
            return refuse(BitmapProblem::CutShort);
        }
        const std::size_t shownBytes =
            std::size_t((std::uint64_t(result_.shownWidth) * bits + 7) / 8);
        const std::uint64_t shownHeight = std::uint64_t(result_.shownHeight);
        // The shown rows lie together in the file (at its end for bottom-up
        // rows): where they are not much wider than the shown part, one read
        // takes them all, as each read costs far more than its bytes.
        const bool together = rowSize <= 2 * shownBytes + 4096;
        if (together) {
            const std::uint64_t firstRow = layout_.topDown ? 0 : height - shownHeight;
            const std::size_t blockSize = std::size_t(rowSize * shownHeight);
            const std::span<const std::uint8_t> block =
                file_.view(dataStart_ + firstRow * rowSize, blockSize);
            if (block.size() != blockSize) {
                return refuse(BitmapProblem::CutShort);
            }
            for (int y = 0; y < result_.shownHeight; ++y) {
                const std::uint64_t blockRow =
                    layout_.topDown ? std::uint64_t(y) : shownHeight - 1 - std::uint64_t(y);
                convertRow(&block[std::size_t(blockRow * rowSize)], shownRow(y));
            }
            return true;
        }
        // Rows a little apart: their span in one go costs less than a read
        // for each.
        if (rowSize - shownBytes <= CALL_WORTH_BYTES) {
            const std::uint64_t firstRow = layout_.topDown ? 0 : height - shownHeight;
            file_.readAhead(dataStart_ + firstRow * rowSize, std::size_t(rowSize * shownHeight));
        }
        for (int y = 0; y < result_.shownHeight; ++y) {
            const std::uint64_t fileRow =
                layout_.topDown ? std::uint64_t(y) : height - 1 - std::uint64_t(y);
            const std::span<const std::uint8_t> row =
                file_.view(dataStart_ + fileRow * rowSize, shownBytes);
            if (row.size() != shownBytes) {
                return refuse(BitmapProblem::CutShort);
            }
            convertRow(row.data(), shownRow(y));
        }
        return true;
    }

    std::uint32_t* shownRow(int y) {
        return &result_.pixels[std::size_t(y) * std::size_t(result_.shownWidth)];
    }

    // One shown row. The usual depths take a short way that gives what
    // pixelFrom gives: 24 bits and 32 bits without masks are plain blue,
    // green, red (the top byte of 32 bits unused), 8 bits an index.
    void convertRow(const std::uint8_t* bytes, std::uint32_t* out) const {
        const int width = result_.shownWidth;
        const int bits = result_.bitsPerPixel;
        const bool plain = result_.compression == UNCOMPRESSED && !result_.hasAlpha;
        if (plain && (bits == 24 || bits == 32)) {
            const std::size_t step = std::size_t(bits / 8);
            int x = 0;
            if constexpr (std::endian::native == std::endian::little) {
                // Blue, green and red as one little-endian word, whose top
                // byte (the next pixel's blue, or the unused byte) is masked
                // away. A 24-bit row's last pixel has no fourth byte.
                const int wordPixels = bits == 32 ? width : width - 1;
                for (; x < wordPixels; ++x, bytes += step) {
                    std::uint32_t word;
                    std::memcpy(&word, bytes, sizeof word);
                    out[x] = OPAQUE_BLACK | (word & 0x00FFFFFFu);
                }
            }
            for (; x < width; ++x, bytes += step) {
                out[x] = opaque(bytes[2], bytes[1], bytes[0]);
            }
        } else if (bits == 8) {
            for (int x = 0; x < width; ++x) {
                out[x] = color(bytes[x]);
            }
        } else {
            for (int x = 0; x < width; ++x) {
                out[x] = pixelFrom(bytes, x);
            }
        }
    }

    // Run-length data is read to its end mark, to the end of the picture or
    // to the end of the file, whichever comes first. Runs are kept only where
    // they fall inside the shown part; pixels no run reaches keep index 0.
    bool decodeRunLengths() {
        const bool fourBits = result_.compression == RLE4;
        const std::uint64_t width = std::uint64_t(result_.width);
        const std::uint64_t height = std::uint64_t(result_.height);
        // No well-formed stream needs more than two bytes a pixel and an end
        // of line a row: a longer one is not read past that.
        const std::uint64_t longest = 2 * (width + 2) * height + 16;
        StreamReader stream(file_, dataStart_, std::min(file_.size(), dataStart_ + longest));
        std::vector<std::uint8_t> indices(result_.pixels.size(), 0);
        const std::uint64_t shownWidth = std::uint64_t(result_.shownWidth);
        const std::uint64_t shownHeight = std::uint64_t(result_.shownHeight);
        std::uint64_t x = 0;
        std::uint64_t y = 0; // counted from the first row stored
        // The shown row that row y of the stream lands on, or null.
        const auto shownRowOf = [&](std::uint64_t storedRow) -> std::uint8_t* {
            const std::uint64_t row = layout_.topDown ? storedRow : height - 1 - storedRow;
            return row < shownHeight ? &indices[std::size_t(row * shownWidth)] : nullptr;
        };
        const auto put = [&](std::uint8_t index) {
            std::uint8_t* row = shownRowOf(y);
            if (row != nullptr && x < shownWidth) {
                row[x] = index;
            }
            ++x;
        };
        // A run of `count` pixels alternating `even` and `odd`: only the part
        // that is shown is written, so a run past the row's end or off the
        // shown part costs nothing per pixel.
        const auto putRun = [&](int count, std::uint8_t even, std::uint8_t odd) {
            std::uint8_t* row = shownRowOf(y);
            const std::uint64_t end = std::min(x + std::uint64_t(count), shownWidth);
            if (row != nullptr) {
                for (std::uint64_t at = x; at < end; ++at) {
                    row[at] = (at - x) % 2 == 0 ? even : odd;
                }
            }
            x += std::uint64_t(count);
        };
        std::uint8_t count = 0;
        std::uint8_t value = 0;
        while (y < height && stream.next(count)) {
            if (count != 0) {
                if (!stream.next(value)) {
                    break;
                }
                if (fourBits) {
                    putRun(count, std::uint8_t(value >> 4), std::uint8_t(value & 0x0F));
                } else {
                    putRun(count, value, value);
                }
                continue;
            }
            std::uint8_t escape = 0;
            if (!stream.next(escape) || escape == 1) {
                break; // end of the picture
            }
            if (escape == 0) {
                x = 0;
                ++y;
            } else if (escape == 2) {
                std::uint8_t right = 0;
                std::uint8_t up = 0;
                if (!stream.next(right) || !stream.next(up)) {
                    break;
                }
                x += right;
                y += up;
            } else {
                const int pixels = escape;
                const int bytes = fourBits ? (pixels + 1) / 2 : pixels;
                bool complete = true;
                for (int i = 0; i < bytes && complete; ++i) {
                    complete = stream.next(value);
                    if (!complete) {
                        break;
                    }
                    if (fourBits) {
                        put(value >> 4);
                        if (2 * i + 1 < pixels) {
                            put(value & 0x0F);
                        }
                    } else {
                        put(value);
                    }
                }
                // Absolute runs are padded to a whole number of 16-bit words.
                if (!complete || (bytes % 2 == 1 && !stream.next(value))) {
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < indices.size(); ++i) {
            result_.pixels[i] = color(indices[i]);
        }
        return true;
    }

    ByteSource& file_;
    int boxWidth_;
    int boxHeight_;
    DecodedBitmap result_;
    Layout layout_;
    std::vector<std::uint32_t> colors_;
    Channel channels_[4];
    std::uint64_t dataStart_ = 0;
};

} // namespace

bool isBitmapSignature(const std::uint8_t* bytes, std::size_t count) {
    return count >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

DecodedBitmap decodeBitmap(ByteSource& file, int boxWidth, int boxHeight,
                           std::vector<std::uint32_t> storage) {
    return Decoder(file, boxWidth, boxHeight, std::move(storage)).run();
}

} // namespace vorunda
