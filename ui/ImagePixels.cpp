#include "ui/ImagePixels.h"

#include "engine/PackedPixels.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORUNDA_WIDE_SHUFFLES 1
#endif

namespace vorunda {

namespace {

// The single-pixel versions beside the ones below.
using vorunda::fromRgb;
using vorunda::swapRedBlue;
using vorunda::toRgb;

#if defined(VORUNDA_WIDE_SHUFFLES)
// Eight pixels at a time with one byte shuffle, where the processor has
// 32-byte ones (checked at each call). Returns how many it turned.
__attribute__((target("avx2"))) int swapRedBlueWide(const std::uint32_t* in, std::uint32_t* out,
                                                    int count, std::uint32_t top) {
    const __m256i swapped =
        _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, //
                         2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    const __m256i topByte = _mm256_set1_epi32(static_cast<int>(top));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(pixels, swapped), topByte));
    }
    return i;
}
#endif

// swapRedBlue (ui/RgbColor.h) for `count` pixels at once, several at a time where the processor
// allows: Open, Start and Redo turn the box's 47,000 pixels, the pans some 13,000.
void swapRedBlue(const std::uint32_t* in, std::uint32_t* out, int count, std::uint32_t top) {
    int i = 0;
#if defined(VORUNDA_WIDE_SHUFFLES)
    if (__builtin_cpu_supports("avx2")) {
        i = swapRedBlueWide(in, out, count, top);
    }
#endif
#if defined(__SSE2__)
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i secondByte = _mm_set1_epi32(0xFF00);
    const __m128i topByte = _mm_set1_epi32(static_cast<int>(top));
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i lowUp = _mm_slli_epi32(_mm_and_si128(pixels, lowByte), 16);
        const __m128i thirdDown = _mm_and_si128(_mm_srli_epi32(pixels, 16), lowByte);
        const __m128i kept = _mm_or_si128(_mm_and_si128(pixels, secondByte), topByte);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_or_si128(lowUp, thirdDown), kept));
    }
#endif
    for (; i < count; ++i) {
        out[i] = swapRedBlue(in[i], top);
    }
}

void toRgb(const Color* colors, QRgb* pixels, int count) {
    swapRedBlue(reinterpret_cast<const std::uint32_t*>(colors), pixels, count, OPAQUE);
}

void fromRgb(const QRgb* pixels, Color* colors, int count) {
    swapRedBlue(pixels, reinterpret_cast<std::uint32_t*>(colors), count, 0);
}

// Of the indices 0 .. count - 1 of a run starting at `start`, those whose
// position start + i lies in 0 .. extent - 1: [first, last).
struct Clipped {
    int first;
    int last;
};
Clipped clip(int start, int count, int extent) {
    const int first = std::clamp(-start, 0, std::max(count, 0));
    const int last = std::clamp(extent - start, first, std::max(count, 0));
    return {first, last};
}

} // namespace

Color readImagePixel(const QImage& image, float x, float y) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (!image.valid(column, row)) {
        return NO_COLOR;
    }
    return fromRgb(image.pixel(column, row));
}

void writeImagePixel(QImage& image, float x, float y, Color color) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (image.valid(column, row)) {
        image.setPixel(column, row, toRgb(color));
    }
}

void readImageBlock(const QImage& image, PixelBlock block, Color* colors, std::ptrdiff_t stride) {
    const Clipped columns = clip(block.x, block.width, image.width());
    for (int j = 0; j < block.height; ++j) {
        Color* out = colors + j * stride;
        const int row = block.y + j;
        if (row < 0 || row >= image.height()) {
            std::fill_n(out, std::max(block.width, 0), NO_COLOR);
            continue;
        }
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        std::fill(out, out + columns.first, NO_COLOR);
        fromRgb(line + (block.x + columns.first), out + columns.first,
                columns.last - columns.first);
        std::fill(out + columns.last, out + std::max(block.width, 0), NO_COLOR);
    }
}

bool writeImageBlock(QImage& image, PixelBlock block, const Color* colors, std::ptrdiff_t stride) {
    const Clipped columns = clip(block.x, block.width, image.width());
    const Clipped rows = clip(block.y, block.height, image.height());
    if (columns.first == columns.last || rows.first == rows.last) {
        return false;
    }
    for (int j = rows.first; j < rows.last; ++j) {
        const Color* in = colors + j * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(block.y + j));
        toRgb(in + columns.first, line + (block.x + columns.first), columns.last - columns.first);
    }
    return true;
}

bool moveImageBlock(QImage& image, PixelBlock from, int toX, int toY) {
    const QSize inner = image.size();
    const Clipped targetColumns = clip(toX, from.width, inner.width());
    const Clipped targetRows = clip(toY, from.height, inner.height());
    if (targetColumns.first == targetColumns.last || targetRows.first == targetRows.last) {
        return false;
    }
    // Of the target columns, those whose source lies inside; the rest take
    // NO_COLOR, as a read outside gives it.
    const Clipped sourceColumns = clip(from.x, from.width, inner.width());
    const int first = std::max(targetColumns.first, sourceColumns.first);
    const int last = std::max(first, std::min(targetColumns.last, sourceColumns.last));
    const QRgb outside = toRgb(NO_COLOR);
    // Rows are taken in the order that reads each source row before a target
    // row covers it; within a row the copy comes first and the NO_COLOR
    // pixels after it, so none of them covers a pixel still to be copied.
    const bool upward = toY <= from.y;
    const int count = targetRows.last - targetRows.first;
    // One detach for the whole move, not one for each row.
    std::uint8_t* const bits = image.bits();
    const qsizetype rowBytes = image.bytesPerLine();
    for (int n = 0; n < count; ++n) {
        const int j = upward ? targetRows.first + n : targetRows.last - 1 - n;
        auto* target = reinterpret_cast<QRgb*>(bits + (toY + j) * rowBytes);
        const int sourceRow = from.y + j;
        if (sourceRow >= 0 && sourceRow < inner.height() && first < last) {
            const auto* source = reinterpret_cast<const QRgb*>(bits + sourceRow * rowBytes);
            std::memmove(target + (toX + first), source + (from.x + first),
                         static_cast<std::size_t>(last - first) * sizeof(QRgb));
            std::fill(target + (toX + targetColumns.first), target + (toX + first), outside);
            std::fill(target + (toX + last), target + (toX + targetColumns.last), outside);
        } else {
            std::fill(target + (toX + targetColumns.first), target + (toX + targetColumns.last),
                      outside);
        }
    }
    return true;
}

namespace {

// Turns `count` equal parts of `parts` so that the last `turn` of them come
// first, the rest following in their order: the smaller side waits in
// `aside`, room for at least the smaller side, while the larger one moves
// over in one go.
void turnParts(std::uint8_t* parts, int count, int turn, std::size_t partBytes,
               std::uint8_t* aside) {
    const auto moved = static_cast<std::size_t>(count - turn) * partBytes;
    const auto wrapped = static_cast<std::size_t>(turn) * partBytes;
    if (wrapped <= moved) {
        std::memcpy(aside, parts + moved, wrapped);
        std::memmove(parts + wrapped, parts, moved);
        std::memcpy(parts, aside, wrapped);
    } else {
        std::memcpy(aside, parts, moved);
        std::memmove(parts, parts + moved, wrapped);
        std::memcpy(parts + wrapped, aside, moved);
    }
}

// The room turnParts needs aside for a turn of `count` parts by `turn`.
std::size_t asideBytes(int count, int turn, std::size_t partBytes) {
    return static_cast<std::size_t>(std::min(turn, count - turn)) * partBytes;
}

} // namespace

int wrappedShift(int shift, int extent) {
    return ((shift % extent) + extent) % extent;
}

bool shiftImageWrapped(QImage& image, int columns, int rows) {
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0) {
        return false;
    }
    const int down = wrappedShift(rows, height);
    const int right = wrappedShift(columns, width);
    // One detach for the whole shift.
    std::uint8_t* const bits = image.bits();
    const qsizetype rowBytes = image.bytesPerLine();
    const auto lineBytes = static_cast<std::size_t>(rowBytes);
    // Room for the larger of the two turns, taken once: each row's turn only
    // copies into it. Never cleared, as each turn reads back what it wrote.
    const auto aside = std::make_unique_for_overwrite<std::uint8_t[]>(
        std::max(asideBytes(height, down, lineBytes), asideBytes(width, right, sizeof(QRgb))));
    if (down != 0) {
        // The rows lie one after another, so turning the rows is turning the
        // image's bytes as a whole.
        turnParts(bits, height, down, lineBytes, aside.get());
    }
    if (right != 0) {
        for (int y = 0; y < height; ++y) {
            turnParts(bits + y * rowBytes, width, right, sizeof(QRgb), aside.get());
        }
    }
    return true;
}

namespace {

// Whether the block's rows, as clipped, follow one another with no gap both
// in the image and in the packed bytes, as a whole picture's do: then they
// are taken as one run, with no work at each row's end.
bool packedInOneRun(const QImage& image, PixelBlock block, Clipped columns) {
    return block.x == 0 && block.width == image.width() && columns.first == 0 &&
           columns.last == block.width &&
           image.bytesPerLine() == qsizetype{block.width} * qsizetype{sizeof(QRgb)};
}

} // namespace

void readImagePacked(const QImage& image, PixelBlock block, std::uint8_t* bytes) {
    const Clipped columns = clip(block.x, block.width, image.width());
    const Clipped rows = clip(block.y, block.height, image.height());
    if (rows.first < rows.last && packedInOneRun(image, block, columns)) {
        packPixels(reinterpret_cast<const QRgb*>(image.constScanLine(block.y + rows.first)),
                   std::size_t(block.width) * std::size_t(rows.last - rows.first),
                   bytes + 3 * std::size_t(rows.first) * std::size_t(block.width));
        return;
    }
    for (int j = rows.first; j < rows.last && columns.first < columns.last; ++j) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(block.y + j));
        packPixels(line + (block.x + columns.first),
                   static_cast<std::size_t>(columns.last - columns.first),
                   bytes + 3 * (std::size_t(j) * std::size_t(block.width) + columns.first));
    }
}

bool exchangeImagePacked(QImage& image, PixelBlock block, std::uint8_t* bytes) {
    const Clipped columns = clip(block.x, block.width, image.width());
    const Clipped rows = clip(block.y, block.height, image.height());
    if (columns.first == columns.last || rows.first == rows.last) {
        return false;
    }
    if (packedInOneRun(image, block, columns)) {
        exchangePacked(reinterpret_cast<QRgb*>(image.scanLine(block.y + rows.first)),
                       bytes + 3 * std::size_t(rows.first) * std::size_t(block.width),
                       std::size_t(block.width) * std::size_t(rows.last - rows.first), OPAQUE);
        return true;
    }
    for (int j = rows.first; j < rows.last; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(block.y + j));
        exchangePacked(line + (block.x + columns.first),
                       bytes + 3 * (std::size_t(j) * std::size_t(block.width) + columns.first),
                       static_cast<std::size_t>(columns.last - columns.first), OPAQUE);
    }
    return true;
}

void writeImageRun(QImage& image, double originX, int firstOffset, int y, const Color* colors,
                   int count) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // A whole origin well inside the range of int: every position is whole.
    if (originX == std::floor(originX) && std::abs(originX) < 1.0e6) {
        const int start = static_cast<int>(originX) + firstOffset;
        const Clipped columns = clip(start, count, image.width());
        toRgb(colors + columns.first, line + (start + columns.first), columns.last - columns.first);
    } else {
        for (int i = 0; i < count; ++i) {
            const std::int32_t column =
                roundToInt32(static_cast<float>(originX + (firstOffset + i)));
            if (column >= 0 && column < image.width()) {
                line[column] = toRgb(colors[i]);
            }
        }
    }
}

} // namespace vorunda
