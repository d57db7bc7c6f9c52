/*
 * Gives the plain, pixel-by-pixel versions of PictureSurface's block, run and snapshot operations,
 * built only on readPixel, writePixel, W and H. Blocks are visited column by column, each column
 * from its top, while the colors are laid out row by row through a stride. Snapshots are
 * PlainSnapshot copies of the whole inner area, and only that kind, at the surface's current size,
 * compares or exchanges.
 */
#include "PictureSurface.h"

#include "engine/Rounding.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vorunda {

namespace {

// A whole pixel position as the coordinate that readPixel and writePixel take.
float pixelCoordinate(int coordinate) {
    return static_cast<float>(coordinate);
}

std::size_t pixelCount(PixelBlock block) {
    // A zero or negative side counts as no pixels, so readArea allocates nothing for an empty
    // area.
    return block.width > 0 && block.height > 0
               ? static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height)
               : 0;
}

// The whole inner area as a block.
PixelBlock wholeArea(const PictureSurface& surface) {
    // W and H hold whole numbers, so rounding only turns them into ints, e.g. 300.0 gives 300.
    return {0, 0, roundToInt32(surface.W()), roundToInt32(surface.H())};
}

std::vector<Color> readArea(const PictureSurface& surface, PixelBlock area) {
    std::vector<Color> colors(pixelCount(area));
    // The stride equals the width, so pixel (i, j) lands at j * width + i, the row-major order
    // that writeBlock and exchangeSnapshot read back.
    surface.readBlock(area, colors.data(), area.width);
    return colors;
}

// The plain snapshot: every pixel of the area, row by row.
class PlainSnapshot final : public PictureSnapshot {
public:
    PlainSnapshot(PixelBlock area, std::vector<Color> colors)
        : area(area), colors(std::move(colors)) {}
    std::size_t bytes() const override { return colors.size() * sizeof(Color); }

    PixelBlock area;
    std::vector<Color> colors;
};

} // namespace

void PictureSurface::readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const {
    for (int i = 0; i < block.width; ++i) {
        for (int j = 0; j < block.height; ++j) {
            colors[j * stride + i] =
                readPixel(pixelCoordinate(block.x + i), pixelCoordinate(block.y + j));
        }
    }
}

void PictureSurface::writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) {
    for (int i = 0; i < block.width; ++i) {
        for (int j = 0; j < block.height; ++j) {
            writePixel(pixelCoordinate(block.x + i), pixelCoordinate(block.y + j),
                       colors[j * stride + i]);
        }
    }
}

void PictureSurface::moveBlock(PixelBlock from, int toX, int toY) {
    if (from.width <= 0 || from.height <= 0) {
        return;
    }
    std::vector<Color> colors(static_cast<std::size_t>(from.width) *
                              static_cast<std::size_t>(from.height));
    // Reading the whole block before any write keeps an overlapping move, such as a pan by one
    // pixel, from reading pixels it has already overwritten.
    readBlock(from, colors.data(), from.width);
    writeBlock({toX, toY, from.width, from.height}, colors.data(), from.width);
}

void PictureSurface::writeRun(double originX, int firstOffset, int y, const Color* colors,
                              int count) {
    for (int i = 0; i < count; ++i) {
        // The sum is formed in double and narrowed to float, leaving rounding to writePixel: with
        // originX 0.5, offsets 0 and 1 give 0.5 and 1.5, which go to pixels 0 and 2.
        writePixel(static_cast<float>(originX + (firstOffset + i)), pixelCoordinate(y), colors[i]);
    }
}

std::unique_ptr<PictureSnapshot> PictureSurface::takeSnapshot() const {
    const PixelBlock area = wholeArea(*this);
    return std::make_unique<PlainSnapshot>(area, readArea(*this, area));
}

bool PictureSurface::showsSnapshot(const PictureSnapshot& snapshot) const {
    // A snapshot from another kind of surface casts to nullptr and so never counts as shown.
    const auto* kept = dynamic_cast<const PlainSnapshot*>(&snapshot);
    const PixelBlock area = wholeArea(*this);
    return kept != nullptr && kept->area.width == area.width && kept->area.height == area.height &&
           readArea(*this, area) == kept->colors;
}

bool PictureSurface::exchangeSnapshot(PictureSnapshot& snapshot) {
    auto* kept = dynamic_cast<PlainSnapshot*>(&snapshot);
    const PixelBlock area = wholeArea(*this);
    if (kept == nullptr || kept->area.width != area.width || kept->area.height != area.height) {
        return false;
    }
    // The shown picture is read before the kept one is written, so the snapshot can take the old
    // picture; the move hands it over without a copy.
    std::vector<Color> shown = readArea(*this, area);
    writeBlock(area, kept->colors.data(), area.width);
    kept->colors = std::move(shown);
    return true;
}

} // namespace vorunda
