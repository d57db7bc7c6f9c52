/*
 * Reference step-by-step forms of the disc turn, the circle squeeze and the circle paint, which
 * the engine is compared against. RotateDisc copies the guide disc centred at (R, R) into four
 * quadrant tables, turns each offset by turnAngle, writes the colors back at the rounded turned
 * positions and fills one-row holes. Each squeeze quadrant fills state.squeeze, gathers colors,
 * then writes them at the elevation lowered by stretchAmount; SqueezeCircle clears marks, runs the
 * four quadrants in a fixed order and fills holes. PaintCircle copies the circle from workGrid to
 * the surface.
 */
#include "LiteralEngine.h"

#include "engine/Angles.h"
#include "engine/Rounding.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorunda::test::literal {

namespace {

// Nearest, ties to even, in its plain form, so the engine's faster rounding
// is checked here as well.
int whole(double value) {
    return static_cast<int>(roundHalfEven(value));
}

// Rounded half-width of the row i from the centre: for radius 6 and i = 5 it is round(sqrt(11)) =
// 3, so the row spans offsets -2 to 2.
int halfWidth(int radius, int i) {
    return whole(std::sqrt(static_cast<double>(radius * radius - i * i)));
}

struct RealEntry {
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    Color color = 0;
    double turnedDx = 0.0;
    double turnedDy = 0.0;
};

// Used only by the lower left quadrant: the turned offset is rounded by itself, and the color
// passes through a double.
struct RoundedEntry {
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    double color = 0.0;
    std::int16_t turnedDx = 0;
    std::int16_t turnedDy = 0;
};

// The enumeration writes through at(), so a quadrant with more points than this throws instead of
// writing past the end.
constexpr int ROTATION_CAPACITY = 30001;

} // namespace

void RotateDisc(EngineState& state, const PictureSurface& surface) {
    const int R = state.guideRadius;
    const int W = whole(surface.W());
    const int H = whole(surface.H());
    PixelGrid& grid = state.workGrid;

    std::vector<RealEntry> upperRight(ROTATION_CAPACITY);
    std::vector<RealEntry> upperLeft(ROTATION_CAPACITY);
    std::vector<RealEntry> lowerRight(ROTATION_CAPACITY);
    std::vector<RoundedEntry> lowerLeft(ROTATION_CAPACITY);
    int count1 = 0;
    int count2 = 0;
    int count3 = 0;
    int count4 = 0;

    // 1. Enumerate and gather, table after table.
    for (int dy = 0; dy <= R - 1; ++dy) {
        // All four gathers finish before step 4 writes anything, so every color comes from
        // workGrid as it was before the turn.
        for (int dx = 0; dx <= halfWidth(R, dy) - 1; ++dx) {
            upperRight.at(count1).dx = static_cast<std::int16_t>(dx);
            upperRight.at(count1).dy = static_cast<std::int16_t>(dy);
            ++count1;
        }
    }
    for (int n = 0; n < count1; ++n) {
        upperRight[n].color = grid.at(R + upperRight[n].dx, R - upperRight[n].dy);
    }
    for (int dy = 0; dy <= R - 1; ++dy) {
        for (int dx = 1 - halfWidth(R, dy); dx <= -1; ++dx) {
            upperLeft.at(count2).dx = static_cast<std::int16_t>(dx);
            upperLeft.at(count2).dy = static_cast<std::int16_t>(dy);
            ++count2;
        }
    }
    for (int n = 0; n < count2; ++n) {
        upperLeft[n].color = grid.at(R + upperLeft[n].dx, R - upperLeft[n].dy);
    }
    for (int dy = 1 - R; dy <= 0; ++dy) {
        for (int dx = 0; dx <= halfWidth(R, dy) - 1; ++dx) {
            lowerRight.at(count3).dx = static_cast<std::int16_t>(dx);
            lowerRight.at(count3).dy = static_cast<std::int16_t>(dy);
            ++count3;
        }
    }
    for (int n = 0; n < count3; ++n) {
        lowerRight[n].color = grid.at(R + lowerRight[n].dx, R - lowerRight[n].dy);
    }
    for (int dy = 1 - R; dy <= 0; ++dy) {
        for (int dx = 1 - halfWidth(R, dy); dx <= -1; ++dx) {
            lowerLeft.at(count4).dx = static_cast<std::int16_t>(dx);
            lowerLeft.at(count4).dy = static_cast<std::int16_t>(dy);
            ++count4;
        }
    }
    for (int n = 0; n < count4; ++n) {
        lowerLeft[n].color = grid.at(R + lowerLeft[n].dx, R - lowerLeft[n].dy);
    }

    // 2. Turn.
    const double theta = state.turnAngle * RAD_PER_DEG;
    const auto turnReal = [&](std::vector<RealEntry>& table, int count) {
        for (int n = 0; n < count; ++n) {
            RealEntry& e = table[n];
            e.turnedDx = e.dx * std::cos(theta) - e.dy * std::sin(theta);
            e.turnedDy = e.dx * std::sin(theta) + e.dy * std::cos(theta);
        }
    };
    turnReal(upperRight, count1);
    turnReal(upperLeft, count2);
    turnReal(lowerRight, count3);
    // Rounding the offset before adding R differs from rounding R plus the offset on exact halves:
    // with R = 151 and a turned dx of -0.5 this gives column 151, while the other tables give
    // round(150.5) = 150.
    for (int n = 0; n < count4; ++n) {
        RoundedEntry& e = lowerLeft[n];
        e.turnedDx =
            static_cast<std::int16_t>(whole(e.dx * std::cos(theta) - e.dy * std::sin(theta)));
        e.turnedDy =
            static_cast<std::int16_t>(whole(e.dx * std::sin(theta) + e.dy * std::cos(theta)));
    }

    // 3. Marks of this call only.
    auto marks = std::make_unique<MarkGrid>();
    for (int y = 1; y <= H; ++y) {
        for (int x = 0; x <= W; ++x) {
            marks->at(x, y) = 0;
        }
    }

    // 4. Write.
    const auto writeReal = [&](const std::vector<RealEntry>& table, int count) {
        for (int n = 0; n < count; ++n) {
            // Where two points land on one pixel, the later table's color wins, so the order upper
            // right, upper left, lower right, lower left matters.
            const int X = whole(R + table[n].turnedDx);
            const int Y = whole(R - table[n].turnedDy);
            marks->at(X, Y) = 1;
            grid.at(X, Y) = table[n].color;
        }
    };
    writeReal(upperRight, count1);
    writeReal(upperLeft, count2);
    writeReal(lowerRight, count3);
    for (int n = 0; n < count4; ++n) {
        const int X = R + lowerLeft[n].turnedDx;
        const int Y = R - lowerLeft[n].turnedDy;
        marks->at(X, Y) = 1;
        grid.at(X, Y) = static_cast<Color>(whole(lowerLeft[n].color));
    }

    // 5. Gap fill.
    for (int Y = 1; Y <= H; ++Y) {
        for (int X = 0; X <= W; ++X) {
            // The fill writes colors but not marks, so in each column only the first unmarked
            // pixel under a marked one is filled; a two-row hole keeps its old color in the lower
            // row.
            if (marks->at(X, Y) == 0 && marks->at(X, Y - 1) == 1) {
                grid.at(X, Y) = grid.at(X, Y - 1);
            }
        }
    }
}

namespace {

enum class Half { Lower, Upper };
enum class Side { Left, Right };

// Lower quadrants cover rows 1 - r to 0 and upper ones 0 to r - 1; right ones take dx 0 to w - 1,
// left ones 1 - w to -1, so the centre row belongs to both halves and the centre column only to
// the right side.
void squeezeQuadrant(EngineState& state, Half half, Side side) {
    SqueezeTables& t = state.squeeze;
    const int r = state.circleRadius;
    const int k = state.stretchAmount;
    const int firstI = half == Half::Lower ? 1 - r : 0;
    const int lastI = half == Half::Lower ? 0 : r - 1;

    // 1. Enumerate.
    int counter = 0;
    for (int i = firstI; i <= lastI; ++i) {
        const int w = halfWidth(r, i);
        const int firstDx = side == Side::Left ? 1 - w : 0;
        const int lastDx = side == Side::Left ? -1 : w - 1;
        for (int dx = firstDx; dx <= lastDx; ++dx) {
            // Tables grow one entry at a time; entries past squeezeCount keep whatever they held.
            if (static_cast<std::size_t>(counter) >= t.squeezeDx.size()) {
                // A larger circle than the tables were laid out for: one
                // more entry in each.
                const std::size_t size = static_cast<std::size_t>(counter) + 1;
                t.squeezeDx.resize(size);
                t.squeezeDy.resize(size);
                t.squeezeRho.resize(size);
                t.squeezeAngle.resize(size);
                t.squeezeLift.resize(size);
            }
            t.squeezeDx[counter] = static_cast<std::int16_t>(dx);
            t.squeezeDy[counter] = static_cast<std::int16_t>(i);
            ++counter;
        }
    }
    t.squeezeCount = counter;

    // 2. Shape.
    for (int n = 0; n < t.squeezeCount; ++n) {
        const int dx = t.squeezeDx[n];
        const int dy = t.squeezeDy[n];
        // The 0.01 floors keep both square roots real and dy / h finite when dx² + dy² reaches r²
        // under the rounded half-width.
        double t1 = r * r - dx * dx;
        if (t1 < 0.01) {
            t1 = 0.01;
        }
        t.squeezeRho[n] = std::sqrt(t1);
        double t2 = t.squeezeRho[n] * t.squeezeRho[n] - dy * dy;
        if (t2 < 0.01) {
            t2 = 0.01;
        }
        const double h = std::sqrt(t2);
        t.squeezeAngle[n] = std::atan(dy / h) * DEG_PER_RAD;
    }

    // 3. Gather.
    for (int n = 0; n < t.squeezeCount; ++n) {
        // Unclamped, rho * sin(atan(dy / h)) equals dy, so the gather reads row centerY - dy up to
        // rounding; later quadrants gather what earlier ones wrote.
        t.squeezeLift[n] = t.squeezeRho[n] * std::sin(t.squeezeAngle[n] * RAD_PER_DEG);
        const int column = whole(state.centerX + t.squeezeDx[n]);
        const int row = whole(state.centerY - t.squeezeLift[n]);
        t.squeezeColor.at(n) = state.workGrid.at(column, row);
    }

    // 4. Write.
    for (int n = 0; n < t.squeezeCount; ++n) {
        // Example with r = 6, k = 7, centre row 100, centre column: dy = 5 has angle 56.44,
        // lowered to 49.44, lift 4.56, row 95, so it stays; dy = 4 has angle 41.81, lowered to
        // 34.81, lift 3.43, row 97, leaving row 96 to the gap fill.
        t.squeezeAngle[n] = t.squeezeAngle[n] - k;
        t.squeezeLift[n] = t.squeezeRho[n] * std::sin(t.squeezeAngle[n] * RAD_PER_DEG);
        const int column = whole(state.centerX + t.squeezeDx[n]);
        const int row = whole(state.centerY - t.squeezeLift[n]);
        state.workGrid.at(column, row) = t.squeezeColor[n];
        state.markGrid.at(column, row) = 1;
    }
}

} // namespace

void SqueezeLowerLeft(EngineState& state) {
    squeezeQuadrant(state, Half::Lower, Side::Left);
}
void SqueezeLowerRight(EngineState& state) {
    squeezeQuadrant(state, Half::Lower, Side::Right);
}
void SqueezeUpperLeft(EngineState& state) {
    squeezeQuadrant(state, Half::Upper, Side::Left);
}
void SqueezeUpperRight(EngineState& state) {
    squeezeQuadrant(state, Half::Upper, Side::Right);
}

void SqueezeCircle(EngineState& state, const PictureSurface& surface) {
    const int W = whole(surface.W());
    const int H = whole(surface.H());
    // Row 0 of markGrid is never cleared here, so a mark left there by an earlier squeeze still
    // fills row 1 below it.
    for (int y = 1; y <= H; ++y) {
        for (int x = 0; x <= W; ++x) {
            state.markGrid.at(x, y) = 0;
        }
    }
    // Each quadrant gathers from workGrid as the previous quadrants left it, so this order is part
    // of the result.
    SqueezeLowerLeft(state);
    SqueezeLowerRight(state);
    SqueezeUpperLeft(state);
    SqueezeUpperRight(state);
    for (int y = 1; y <= H; ++y) {
        for (int x = 0; x <= W; ++x) {
            if (state.markGrid.at(x, y) == 0 && state.markGrid.at(x, y - 1) != 0) {
                state.workGrid.at(x, y) = state.workGrid.at(x, y - 1);
            }
        }
    }
}

// The centre row i = 0 lies in both the upper and the lower loops, so its pixels are written
// twice.
void PaintCircle(const EngineState& state, PictureSurface& surface) {
    const int r = state.circleRadius;
    const auto paint = [&](int a, int i) {
        // The color comes from grid column round(shownCenterX + a), but the surface gets the
        // unrounded position: with shownCenterX = 100.5 and a = 1, column 102's color goes to x =
        // 101.5.
        const Color color =
            state.workGrid.at(whole(state.shownCenterX + a), state.shownCenterY - i);
        surface.writePixel(static_cast<float>(state.shownCenterX + a),
                           static_cast<float>(state.shownCenterY - i), color);
    };
    for (int i = 0; i <= r - 1; ++i) {
        for (int a = 0; a <= halfWidth(r, i) - 1; ++a) {
            paint(a, i);
        }
    }
    for (int i = 0; i <= r - 1; ++i) {
        for (int a = 1 - halfWidth(r, i); a <= -1; ++a) {
            paint(a, i);
        }
    }
    for (int i = 1 - r; i <= 0; ++i) {
        for (int a = 0; a <= halfWidth(r, i) - 1; ++a) {
            paint(a, i);
        }
    }
    for (int i = 1 - r; i <= 0; ++i) {
        for (int a = 1 - halfWidth(r, i); a <= -1; ++a) {
            paint(a, i);
        }
    }
}

} // namespace vorunda::test::literal
