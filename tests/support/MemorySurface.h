#pragma once

#include "engine/PictureSurface.h"

#include <vector>

namespace vorunda {

// A picture surface kept in memory, of any size up to 300 x 300: what the
// engine's tests and benchmarks draw on in place of the picture box.
class MemorySurface : public PictureSurface {
public:
    MemorySurface(int width, int height, Color background = 0);

    double W() const override { return width_; }
    double H() const override { return height_; }
    Color readPixel(float x, float y) const override;
    void writePixel(float x, float y, Color color) override;

    // Whole-pixel access for tests; (x, y) must lie inside the area.
    Color at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    Color& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

    friend bool operator==(const MemorySurface&, const MemorySurface&) = default;

private:
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

} // namespace vorunda
