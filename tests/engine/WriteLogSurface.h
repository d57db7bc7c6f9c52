#pragma once

#include "tests/support/MemorySurface.h"

#include <vector>

namespace vorunda::test {

// One call of writePixel, with the coordinates exactly as they arrived.
struct PixelWrite {
    float x;
    float y;
    Color color;

    friend bool operator==(const PixelWrite&, const PixelWrite&) = default;
};

// A surface in memory that also keeps every write in the order it came, so a
// test can check what was written where, how often and in which order.
class WriteLogSurface : public MemorySurface {
public:
    using MemorySurface::MemorySurface;

    void writePixel(float x, float y, Color color) override {
        writes.push_back({x, y, color});
        MemorySurface::writePixel(x, y, color);
    }

    std::vector<PixelWrite> writes;
};

} // namespace vorunda::test
