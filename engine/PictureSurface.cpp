#include "PictureSurface.h"

#include "engine/PackedPixels.h"

#include <cstddef>
#include <vector>

namespace vorunda {

namespace {

// A whole pixel position as the coordinate that readPixel and writePixel take.
float pixelCoordinate(int coordinate) {
    return static_cast<float>(coordinate);
}

std::size_t pixelCount(PixelBlock block) {
    return block.width > 0 && block.height > 0
               ? static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height)
               : 0;
}

// A color as the packed form takes it, and back.
std::uint32_t* asPixels(Color* colors) {
    return reinterpret_cast<std::uint32_t*>(colors);
}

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
    readBlock(from, colors.data(), from.width);
    writeBlock({toX, toY, from.width, from.height}, colors.data(), from.width);
}

bool PictureSurface::shiftWrapped(int /*columns*/, int /*rows*/) {
    return false;
}

void PictureSurface::writeRun(double originX, int firstOffset, int y, const Color* colors,
                              int count) {
    for (int i = 0; i < count; ++i) {
        writePixel(static_cast<float>(originX + (firstOffset + i)), pixelCoordinate(y), colors[i]);
    }
}

void PictureSurface::readPacked(PixelBlock block, std::uint8_t* bytes) const {
    std::vector<Color> colors(pixelCount(block));
    readBlock(block, colors.data(), block.width);
    packPixels(asPixels(colors.data()), colors.size(), bytes);
}

void PictureSurface::exchangePacked(PixelBlock block, std::uint8_t* bytes) {
    std::vector<Color> colors(pixelCount(block));
    readBlock(block, colors.data(), block.width);
    vorunda::exchangePacked(asPixels(colors.data()), bytes, colors.size(), 0);
    writeBlock(block, colors.data(), block.width);
}

std::unique_ptr<PictureSnapshot> PictureSurface::takeSnapshot() const {
    return nullptr;
}

bool PictureSurface::exchangeSnapshot(PictureSnapshot&) {
    return false;
}

} // namespace vorunda
