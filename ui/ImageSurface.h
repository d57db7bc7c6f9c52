#pragma once

#include "engine/PictureSurface.h"

#include <QImage>
#include <memory>

namespace vorunda {

// A picture surface over an opaque RGB32 image of its own, whose size is the
// whole area: the picture box's kept image (ui/PictureBox.h), its preview
// layers, and a copy of the box's picture that the dots are cleared from. Its
// pixels follow the box's rules: the nearest pixel to a fractional coordinate,
// ties to even, and no effect outside the area. Colors and QRgb differ in the
// places of red and blue and in the top byte (ui/RgbColor.h).
class ImageSurface : public PictureSurface {
public:
    ImageSurface() = default;
    // `image` must be RGB32.
    explicit ImageSurface(QImage image) : image_(std::move(image)) {}

    // Gives the image the size `size`, keeping its memory when it has it.
    void fit(QSize size);
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    double W() const override { return image_.width(); }
    double H() const override { return image_.height(); }
    Color readPixel(float x, float y) const override;
    void writePixel(float x, float y, Color color) override;
    void readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const override;
    void writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) override;
    void writeRun(double originX, int firstOffset, int y, const Color* colors, int count) override;
    // Moves the image's pixels as they are, with no conversion: every pixel
    // is opaque, so a pixel read and written back through Color is the very
    // pixel it was.
    void moveBlock(PixelBlock from, int toX, int toY) override;
    // The image itself, shared until the next write, as a QImage is: taking
    // one copies nothing, and taking it back is a swap.
    std::unique_ptr<PictureSnapshot> takeSnapshot() const override;
    bool showsSnapshot(const PictureSnapshot& snapshot) const override;
    bool exchangeSnapshot(PictureSnapshot& snapshot) override;

private:
    QImage image_;
};

} // namespace vorunda
