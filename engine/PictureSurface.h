#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorunda {

// A color in the platform's RGB encoding: red in the lowest byte, green in the
// next, blue in the third, the top byte 0.
using Color = std::int32_t;

// What a read outside the inner area yields.
inline constexpr Color NO_COLOR = -1;

// Every marker dot of the program: red 0, green 0, blue 255.
inline constexpr Color MARKER_BLUE = 0x00FF0000;

inline constexpr Color makeColor(int red, int green, int blue) {
    return static_cast<Color>((blue << 16) | (green << 8) | red);
}
inline constexpr int redOf(Color c) {
    return c & 0xFF;
}
inline constexpr int greenOf(Color c) {
    return (c >> 8) & 0xFF;
}
inline constexpr int blueOf(Color c) {
    return (c >> 16) & 0xFF;
}

// A block of whole pixels: columns x to x + width - 1 of rows y to
// y + height - 1. It may reach outside the inner area, or lie wholly outside.
struct PixelBlock {
    int x;
    int y;
    int width;
    int height;
};

// A whole picture kept aside by a surface (PictureSurface::takeSnapshot), in
// the surface's own form: only that kind of surface compares with it or takes
// it back.
class PictureSnapshot {
public:
    virtual ~PictureSnapshot() = default;
    // The memory it holds for its pixels.
    virtual std::size_t bytes() const = 0;
};

// The drawing area of the picture box, as the engine and every handler see it.
//
// Coordinates are pixels of the inner area: x to the right, y downwards, (0, 0)
// the top-left inner pixel. They arrive as single-precision reals; a fractional
// coordinate addresses the pixel nearest to it (ties to even), the same rule
// for reads and writes, so a color saved under a dot is written back to that
// pixel.
//
// Invariant: W() and H() are whole numbers of at most 300, since the grids hold
// columns and rows 0 to 300 and every loop runs to W and H inclusive.
class PictureSurface {
public:
    virtual ~PictureSurface() = default;

    // Width and height of the inner area in pixels (reals holding whole numbers).
    virtual double W() const = 0;
    virtual double H() const = 0;

    // The color shown at (x, y), or NO_COLOR outside the inner area.
    virtual Color readPixel(float x, float y) const = 0;

    // Sets the pixel at (x, y); outside the inner area it has no effect.
    virtual void writePixel(float x, float y, Color color) = 0;

    // Whole rows or blocks at once, for the operations that move the whole
    // picture (capture, restore, the pans) or a whole disc (the painting of the
    // squeezed circle). Pixel (block.x + i, block.y + j) is
    // colors[j * stride + i]. The rules are those of single pixels: a pixel
    // outside the inner area reads as NO_COLOR and takes no write.
    //
    // A surface that offers only single pixels inherits a plain version of
    // each, made of readPixel and writePixel calls that visit the block column
    // by column, each column from its top. A surface that moves blocks faster
    // overrides all three and must give exactly the same result.
    virtual void readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const;
    virtual void writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride);

    // Moves the block `from` to the block of the same size whose top-left
    // pixel is (toX, toY), as readBlock of `from` followed by writeBlock of
    // what it read: every pixel is read before any is written, a pixel outside
    // the area moves as NO_COLOR, and only pixels inside take a write. A
    // surface that moves blocks faster overrides it with the same result.
    virtual void moveBlock(PixelBlock from, int toX, int toY);

    // Writes colors[0 .. count - 1] along row y, color i to the pixel that
    // writePixel(float(originX + (firstOffset + i)), y) would set, in that
    // order: a fractional originX is rounded pixel by pixel, as single writes
    // round it, so two colors may land on one pixel (the later one stays).
    virtual void writeRun(double originX, int firstOffset, int y, const Color* colors, int count);

    // The whole picture kept aside, to tell later whether the picture is still
    // that one, or to put it back: the step history keeps what a step
    // replaced this way. The plain version copies every pixel of the area
    // through readBlock; the picture box keeps its image, shared until the
    // next write.
    virtual std::unique_ptr<PictureSnapshot> takeSnapshot() const;
    // Whether the picture is the one `snapshot` kept.
    virtual bool showsSnapshot(const PictureSnapshot& snapshot) const;
    // Exchanges the picture with a snapshot of this kind of surface and of
    // this size: the picture becomes the snapshot's, and the snapshot keeps
    // what the picture was. Returns false, changing nothing, for any other.
    virtual bool exchangeSnapshot(PictureSnapshot& snapshot);
};

} // namespace vorunda
