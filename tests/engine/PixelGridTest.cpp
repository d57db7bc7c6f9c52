/*
 * Checks that capture copies a picture surface into one grid or two alike, and that restore writes
 * a grid back in column order. The fixture paints every surface pixel its own color and fills both
 * grids with LEFT_OVER. After capture, each cell then shows whether it took a pixel, took NO_COLOR
 * or was never touched.
 */
#include "engine/PixelGrid.h"

#include "WriteLogSurface.h"
#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorunda::test {
namespace {

// Any cell still holding this after capture is one that capture never wrote.
constexpr Color LEFT_OVER = 0x00123456;

// The picture box's inner area.
class CaptureTest : public ::testing::Test {
protected:
    CaptureTest() : picture(BOX_W, BOX_H) {
        paintDistinct(picture);
        for (int y = 0; y < GRID_SIZE; ++y) {
            for (int x = 0; x < GRID_SIZE; ++x) {
                first->at(x, y) = LEFT_OVER;
                second->at(x, y) = LEFT_OVER;
            }
        }
    }

    WriteLogSurface picture;
    std::unique_ptr<PixelGrid> first = std::make_unique<PixelGrid>();
    std::unique_ptr<PixelGrid> second = std::make_unique<PixelGrid>();
};

// What capture must leave in a grid that held LEFT_OVER everywhere.
Color capturedCell(int x, int y) {
    if (x < BOX_W && y < BOX_H) {
        return distinctColor(x, y);
    }
    // Only column BOX_W and row BOX_H get here: (BOX_W, 0) gives NO_COLOR, while (0, BOX_H + 1)
    // fails both tests and keeps LEFT_OVER.
    if (x <= BOX_W && y <= BOX_H) {
        return NO_COLOR; // column W and row H, just outside the area
    }
    return LEFT_OVER;
}

TEST_F(CaptureTest, TakesTheAreaAndTheColumnAndRowJustOutside) {
    capture(picture, *first);
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            ASSERT_EQ(first->at(x, y), capturedCell(x, y)) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(CaptureTest, FillsBothGridsAlike) {
    capture(picture, *first, *second);
    EXPECT_EQ(first->at(BOX_W - 1, BOX_H - 1), distinctColor(BOX_W - 1, BOX_H - 1));
    EXPECT_EQ(first->at(BOX_W, 0), NO_COLOR);
    EXPECT_EQ(first->at(0, BOX_H + 1), LEFT_OVER);
    EXPECT_TRUE(*first == *second);
}

TEST_F(CaptureTest, RestoreWritesEveryCellUpToColumnWAndRowH) {
    capture(picture, *first);
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            // Every cell gets a color built from its own x and y, so each logged write can be
            // matched to its cell.
            first->at(x, y) = makeColor(x & 0xFF, 255 - (y & 0xFF), 7);
        }
    }
    restore(*first, picture);

    // Column by column, each from row 0 to row H, both ends included.
    ASSERT_EQ(picture.writes.size(), std::size_t(BOX_W + 1) * (BOX_H + 1));
    // With BOX_H + 1 writes per column, write i is cell (i / (BOX_H + 1), i % (BOX_H + 1)). So
    // index BOX_H is the bottom of column 0, and BOX_H + 1 starts column 1.
    EXPECT_EQ(picture.writes.front(), (PixelWrite{0.0f, 0.0f, first->at(0, 0)}));
    EXPECT_EQ(picture.writes[BOX_H], (PixelWrite{0.0f, float(BOX_H), first->at(0, BOX_H)}));
    EXPECT_EQ(picture.writes[BOX_H + 1], (PixelWrite{1.0f, 0.0f, first->at(1, 0)}));
    EXPECT_EQ(picture.writes.back(),
              (PixelWrite{float(BOX_W), float(BOX_H), first->at(BOX_W, BOX_H)}));
    // The writes outside the area change nothing.
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            ASSERT_EQ(picture.at(x, y), first->at(x, y)) << "(" << x << ", " << y << ")";
        }
    }
}

} // namespace
} // namespace vorunda::test
