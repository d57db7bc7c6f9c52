#pragma once

#include "engine/PictureSurface.h"

#include <QImage>

namespace vorunda {

// A picture surface over an RGB32 image that is no picture box: a copy of the
// box's picture that single pixels are written to by the rules of the box
// (ui/PictureBox.h), the coordinates rounded alike.
class ImageSurface : public PictureSurface {
public:
    // `image` must be RGB32 and outlive the surface.
    explicit ImageSurface(QImage& image) : image_(image) {}

    double W() const override { return image_.width(); }
    double H() const override { return image_.height(); }
    Color readPixel(float x, float y) const override;
    void writePixel(float x, float y, Color color) override;

private:
    QImage& image_;
};

} // namespace vorunda
