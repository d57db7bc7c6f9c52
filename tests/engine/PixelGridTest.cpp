#include "engine/PixelGrid.h"

#include "RecordingSurface.h"
#include "tests/support/DistinctPicture.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorunda {
namespace {

using test::distinctColor;
using test::paintDistinct;
using testing::RecordingSurface;

constexpr Color LEFT_OVER = 0x00123456;

// The picture box's inner area: 213 x 221 pixels.
class CaptureTest : public ::testing::Test {
protected:
    CaptureTest() : picture(213, 221) {
        paintDistinct(picture);
        for (int y = 0; y < GRID_SIZE; ++y) {
            for (int x = 0; x < GRID_SIZE; ++x) {
                first->at(x, y) = LEFT_OVER;
                second->at(x, y) = LEFT_OVER;
            }
        }
    }

    RecordingSurface picture;
    std::unique_ptr<PixelGrid> first = std::make_unique<PixelGrid>();
    std::unique_ptr<PixelGrid> second = std::make_unique<PixelGrid>();
};

// What capture must leave in a grid that held LEFT_OVER everywhere.
Color capturedCell(int x, int y) {
    if (x < 213 && y < 221) {
        return distinctColor(x, y);
    }
    if (x <= 213 && y <= 221) {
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
    EXPECT_EQ(first->at(212, 220), distinctColor(212, 220));
    EXPECT_EQ(first->at(213, 0), NO_COLOR);
    EXPECT_EQ(first->at(0, 222), LEFT_OVER);
    EXPECT_TRUE(*first == *second);
}

TEST_F(CaptureTest, RestoreWritesEveryCellUpToColumnWAndRowH) {
    capture(picture, *first);
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            first->at(x, y) = makeColor(x & 0xFF, 255 - (y & 0xFF), 7);
        }
    }
    restore(*first, picture);

    // Column by column, each from row 0 to row H, both ends included.
    ASSERT_EQ(picture.writes.size(), 214u * 222u);
    EXPECT_EQ(picture.writes.front(), (testing::PixelWrite{0.0f, 0.0f, first->at(0, 0)}));
    EXPECT_EQ(picture.writes[221], (testing::PixelWrite{0.0f, 221.0f, first->at(0, 221)}));
    EXPECT_EQ(picture.writes[222], (testing::PixelWrite{1.0f, 0.0f, first->at(1, 0)}));
    EXPECT_EQ(picture.writes.back(), (testing::PixelWrite{213.0f, 221.0f, first->at(213, 221)}));
    // The writes outside the area change nothing.
    for (int y = 0; y < 221; ++y) {
        for (int x = 0; x < 213; ++x) {
            ASSERT_EQ(picture.at(x, y), first->at(x, y)) << "(" << x << ", " << y << ")";
        }
    }
}

} // namespace
} // namespace vorunda
