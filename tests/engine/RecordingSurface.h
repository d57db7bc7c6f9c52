#pragma once

#include "engine/MemorySurface.h"

#include <vector>

namespace vorunda::testing {

// One call of writePixel, with the coordinates exactly as they arrived.
struct PixelWrite {
    float x;
    float y;
    Color color;

    friend bool operator==(const PixelWrite&, const PixelWrite&) = default;
};

// A surface in memory that also keeps every write in the order it came, so a
// test can check what was written where, how often and in which order.
class RecordingSurface : public MemorySurface {
public:
    using MemorySurface::MemorySurface;

    void writePixel(float x, float y, Color color) override {
        writes.push_back({x, y, color});
        MemorySurface::writePixel(x, y, color);
    }

    std::vector<PixelWrite> writes;
};

// A picture in which every pixel has a color of its own (and none is
// NO_COLOR), so a moved pixel can be traced back to where it came from.
inline Color distinctColor(int x, int y) {
    return makeColor(x & 0xFF, y & 0xFF, 1 + (x >> 8) * 2 + (y >> 8));
}

inline void paintDistinct(MemorySurface& surface) {
    for (int x = 0; x < static_cast<int>(surface.W()); ++x) {
        for (int y = 0; y < static_cast<int>(surface.H()); ++y) {
            surface.at(x, y) = distinctColor(x, y);
        }
    }
}

} // namespace vorunda::testing
