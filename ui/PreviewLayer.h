#pragma once

#include "engine/PictureSurface.h"

#include <QImage>

namespace vorunda {

// A picture surface apart from the picture box's kept image, of the same size,
// on which the preview of a third click is drawn; the box shows it in place
// of the kept image only when told (PictureBox::showPreview). Its pixels
// follow the box's rules: the nearest pixel to a fractional coordinate, ties
// to even, and no effect outside the area.
class PreviewLayer : public PictureSurface {
public:
    // Gives the layer the size `size` (keeping its memory when it has it).
    void fit(QSize size);
    const QImage& image() const { return image_; }

    double W() const override { return image_.width(); }
    double H() const override { return image_.height(); }
    Color readPixel(float x, float y) const override;
    void writePixel(float x, float y, Color color) override;
    void readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const override;
    void writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) override;
    void writeRun(double originX, int firstOffset, int y, const Color* colors, int count) override;
    void moveBlock(PixelBlock from, int toX, int toY) override;

private:
    QImage image_;
};

} // namespace vorunda
