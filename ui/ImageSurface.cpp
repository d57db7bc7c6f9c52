/*
 * Implements the picture surface over one opaque RGB32 QImage held in image_, converting between
 * Color and QRgb at every read and write. Single points round their coordinates with roundToInt32,
 * and blocks and runs are clipped against the image with clip(). Reads outside the image give
 * NO_COLOR, and writes outside change nothing. moveBlock copies raw QRgb rows with no conversion.
 * Snapshots wrap a QImage that shares the surface's pixel data until one side writes, and
 * exchangeSnapshot swaps it back in.
 */
#include "ui/ImageSurface.h"

#include "engine/Rounding.h"
#include "ui/RgbColor.h"

#include <algorithm>
#include <cstring>

namespace vorunda {

namespace {

// A run of colors to pixels and back.
void toRgbRun(const Color* colors, QRgb* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        pixels[i] = toRgb(colors[i]);
    }
}

void fromRgbRun(const QRgb* pixels, Color* colors, int count) {
    for (int i = 0; i < count; ++i) {
        colors[i] = fromRgb(pixels[i]);
    }
}

// Of the indices 0 .. count - 1 of a run starting at `start`, those whose
// position start + i lies in 0 .. extent - 1: [first, last).
struct Clipped {
    int first;
    int last;
};
// Example: start -3, count 10, extent 5 gives first 3 and last 8, so indices 3..7 land on
// positions 0..4; start 7 with the same extent gives first 0 and last 0, an empty range. A
// negative count is taken as 0, and last is never below first.
Clipped clip(int start, int count, int extent) {
    const int first = std::clamp(-start, 0, std::max(count, 0));
    const int last = std::clamp(extent - start, first, std::max(count, 0));
    return {first, last};
}

} // namespace

// Reallocates only when the size or format differs. A new image's pixels are not filled here, and
// an unchanged one keeps its old pixels.
void ImageSurface::fit(QSize size) {
    if (image_.size() != size || image_.format() != QImage::Format_RGB32) {
        image_ = QImage(size, QImage::Format_RGB32);
    }
}

Color ImageSurface::readPixel(float x, float y) const {
    const QImage& image = image_;
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    // The bounds test is made on the rounded column and row, so what counts as outside depends on
    // roundToInt32.
    if (!image.valid(column, row)) {
        return NO_COLOR;
    }
    return fromRgb(image.pixel(column, row));
}

void ImageSurface::writePixel(float x, float y, Color color) {
    QImage& image = image_;
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (image.valid(column, row)) {
        image.setPixel(column, row, toRgb(color));
    }
}

void ImageSurface::readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const {
    const QImage& image = image_;
    const Clipped columns = clip(block.x, block.width, image.width());
    // Every row of the block is written to colors, each stride Colors apart. Rows outside the
    // image are all NO_COLOR, and rows inside get NO_COLOR in the clipped-off columns on either
    // side.
    for (int j = 0; j < block.height; ++j) {
        Color* out = colors + j * stride;
        const int row = block.y + j;
        if (row < 0 || row >= image.height()) {
            std::fill_n(out, std::max(block.width, 0), NO_COLOR);
            continue;
        }
        // constScanLine reads without detaching an image that a snapshot still shares.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        std::fill(out, out + columns.first, NO_COLOR);
        fromRgbRun(line + (block.x + columns.first), out + columns.first,
                   columns.last - columns.first);
        std::fill(out + columns.last, out + std::max(block.width, 0), NO_COLOR);
    }
}

void ImageSurface::writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) {
    QImage& image = image_;
    const Clipped columns = clip(block.x, block.width, image.width());
    const Clipped rows = clip(block.y, block.height, image.height());
    // An empty overlap returns before scanLine, which would detach an image shared with a
    // snapshot.
    if (columns.first == columns.last || rows.first == rows.last) {
        return;
    }
    for (int j = rows.first; j < rows.last; ++j) {
        // j is still the block's row index, so the stride offset follows the caller's layout even
        // when the leading rows are clipped away.
        const Color* in = colors + j * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(block.y + j));
        toRgbRun(in + columns.first, line + (block.x + columns.first),
                 columns.last - columns.first);
    }
}

void ImageSurface::moveBlock(PixelBlock from, int toX, int toY) {
    QImage& image = image_;
    const QSize inner = image.size();
    const Clipped targetColumns = clip(toX, from.width, inner.width());
    const Clipped targetRows = clip(toY, from.height, inner.height());
    if (targetColumns.first == targetColumns.last || targetRows.first == targetRows.last) {
        return;
    }
    // Of the target columns, those whose source lies inside; the rest take
    // NO_COLOR, as a read outside gives it.
    const Clipped sourceColumns = clip(from.x, from.width, inner.width());
    // Example: width 6, toX 0, from.x -2, image 10 wide. The target columns are 0..5 and the
    // source columns 2..5, so columns 2..5 are copied and columns 0..1 become NO_COLOR.
    const int first = std::max(targetColumns.first, sourceColumns.first);
    // When the two ranges do not meet, last is held at first, and the first < last test below then
    // copies nothing.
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
        // Example: from.y 10, toY 5 runs upward. Target row 5 reads source row 10 before the pass
        // for j 5 overwrites row 10 from row 15.
        const int j = upward ? targetRows.first + n : targetRows.last - 1 - n;
        // bytesPerLine is the row pitch, so every row is addressed from the one bits() pointer
        // without calling scanLine.
        auto* target = reinterpret_cast<QRgb*>(bits + (toY + j) * rowBytes);
        const int sourceRow = from.y + j;
        if (sourceRow >= 0 && sourceRow < inner.height() && first < last) {
            const auto* source = reinterpret_cast<const QRgb*>(bits + sourceRow * rowBytes);
            // memmove is used because on the same row the source and target columns can overlap.
            std::memmove(target + (toX + first), source + (from.x + first),
                         static_cast<std::size_t>(last - first) * sizeof(QRgb));
            std::fill(target + (toX + targetColumns.first), target + (toX + first), outside);
            std::fill(target + (toX + last), target + (toX + targetColumns.last), outside);
        } else {
            // A source row outside the image makes the whole clipped target row NO_COLOR.
            std::fill(target + (toX + targetColumns.first), target + (toX + targetColumns.last),
                      outside);
        }
    }
}

void ImageSurface::writeRun(double originX, int firstOffset, int y, const Color* colors,
                            int count) {
    QImage& image = image_;
    if (y < 0 || y >= image.height() || count <= 0) {
        return;
    }
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int i = 0; i < count; ++i) {
        // The offset is added in double and narrowed to float before rounding, so the pixel lands
        // where writePixel would put that float coordinate. Example: originX 10.25, firstOffset
        // -2, i 1 gives 9.25, which is column 9.
        const std::int32_t column = roundToInt32(static_cast<float>(originX + (firstOffset + i)));
        if (column >= 0 && column < image.width()) {
            line[column] = toRgb(colors[i]);
        }
    }
}

namespace {

class KeptImage final : public PictureSnapshot {
public:
    explicit KeptImage(QImage image) : image(std::move(image)) {}
    // Reports the full pixel size even while the data is still shared with the surface.
    std::size_t bytes() const override { return static_cast<std::size_t>(image.sizeInBytes()); }
    QImage image;
};

} // namespace

std::unique_ptr<PictureSnapshot> ImageSurface::takeSnapshot() const {
    // Copies only the QImage handle, so the pixels stay shared until image_ or the snapshot is
    // written.
    return std::make_unique<KeptImage>(image_);
}

bool ImageSurface::showsSnapshot(const PictureSnapshot& snapshot) const {
    const auto* kept = dynamic_cast<const KeptImage*>(&snapshot);
    // A snapshot of another type never counts as shown; QImage's == compares the pixels.
    return kept != nullptr && kept->image == image_;
}

bool ImageSurface::exchangeSnapshot(PictureSnapshot& snapshot) {
    auto* kept = dynamic_cast<KeptImage*>(&snapshot);
    // A snapshot of another size is refused and left untouched, so image_ keeps the surface's
    // size.
    if (kept == nullptr || kept->image.size() != image_.size()) {
        return false;
    }
    // After the swap the snapshot holds the image shown until now, so a second exchange swaps
    // back.
    image_.swap(kept->image);
    return true;
}

} // namespace vorunda
