// Our GIF decoder against Qt's on every kind of good GIF, and the colours it
// gives the pixels Qt's leaves to chance.
#include "FormatFixtures.h"
#include "reader/GifPicture.h"
#include "tests/support/BoxSize.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

const QSize BOX(BOX_W, BOX_H);

QImage premultiplied(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The shown part of what Qt's decoder makes of the whole file.
QImage qtPicture(const QByteArray& bytes) {
    const QImage whole = QImage::fromData(bytes, "GIF");
    return premultiplied(whole.copy(QRect(QPoint(0, 0), BOX).intersected(whole.rect())));
}

struct GoodGif {
    const char* name;
    GifRecipe recipe;
};

std::vector<GoodGif> goodGifs() {
    std::vector<GoodGif> gifs;
    const auto add = [&gifs](const char* name, auto change) {
        GifRecipe recipe;
        change(recipe);
        gifs.push_back({name, recipe});
    };
    add("plain", [](GifRecipe&) {});
    add("one_bit", [](GifRecipe& r) { r.globalBits = 1; });
    add("two_bits", [](GifRecipe& r) { r.globalBits = 2; });
    add("four_bits", [](GifRecipe& r) { r.globalBits = 4; });
    add("local_table", [](GifRecipe& r) { r.localBits = 5; });
    add("local_table_only", [](GifRecipe& r) {
        r.globalBits = 0;
        r.localBits = 3;
    });
    add("transparent", [](GifRecipe& r) { r.transparent = 9; });
    add("two_frames", [](GifRecipe& r) { r.secondFrame = true; });
    // Not 3 or 4 rows: Qt's decoder puts the third pass of those in the
    // wrong rows (see InterlacedRowsComeInTheirPasses).
    for (const int height : {1, 2, 5, 6, 7, 8, 9, 21, 40}) {
        add("interlaced", [height](GifRecipe& r) {
            r.interlaced = true;
            r.height = height;
            r.screenHeight = height;
        });
    }
    // A first frame smaller than the screen, on the global table's background
    // or on transparency.
    add("small_frame", [](GifRecipe& r) { r = smallFirstFrame(); });
    add("small_frame_transparent", [](GifRecipe& r) {
        r = smallFirstFrame();
        r.transparent = 3;
    });
    add("frame_past_screen", [](GifRecipe& r) {
        r.screenWidth = 6;
        r.screenHeight = 5;
        r.left = 2;
        r.top = 1;
    });
    add("larger_than_box", [](GifRecipe& r) {
        r.screenWidth = r.width = 300;
        r.screenHeight = r.height = 250;
    });
    add("larger_than_box_interlaced", [](GifRecipe& r) {
        r.screenWidth = r.width = 250;
        r.screenHeight = r.height = 300;
        r.interlaced = true;
    });
    return gifs;
}

class GoodGifTest : public testing::TestWithParam<GoodGif> {};

// Exactness is shown, not assumed: Qt's decoder is what opened GIFs before.
TEST_P(GoodGifTest, MatchesQtPixelForPixel) {
    const QByteArray bytes = gifOf(GetParam().recipe);
    const QImage expected = qtPicture(bytes);
    ASSERT_FALSE(expected.isNull());
    const QImage ours = gifPicture(bytes, expected.size());
    ASSERT_FALSE(ours.isNull());
    EXPECT_TRUE(premultiplied(ours) == expected);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, GoodGifTest, testing::ValuesIn(goodGifs()),
                         [](const testing::TestParamInfo<GoodGif>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

// Every row of an interlaced frame where its pass puts it, whatever the
// height: pixel (x, y) has colour (7x + 13y) modulo the table.
TEST(GifDecoderTest, InterlacedRowsComeInTheirPasses) {
    for (int height = 1; height <= 17; ++height) {
        GifRecipe recipe;
        recipe.globalBits = 4;
        recipe.interlaced = true;
        recipe.height = recipe.screenHeight = height;
        const QImage picture = gifPicture(gifOf(recipe), QSize(9, height));
        ASSERT_EQ(picture.size(), QSize(9, height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 9; ++x) {
                ASSERT_EQ(picture.pixel(x, y), gifGlobalColor((x * 7 + y * 13) % 16))
                    << "height " << height << ", pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// Qt takes the background of a smaller first frame from the frame's local
// table before reading it; the background belongs to the global table.
TEST(GifDecoderTest, BackgroundComesFromTheGlobalTable) {
    GifRecipe recipe = smallFirstFrame();
    recipe.localBits = 3;
    const QImage picture = gifPicture(gifOf(recipe), QSize(12, 10));
    ASSERT_EQ(picture.size(), QSize(12, 10));
    EXPECT_EQ(picture.pixel(0, 0), gifGlobalColor(5));
    EXPECT_EQ(picture.pixel(11, 9), gifGlobalColor(5));
    EXPECT_EQ(picture.pixel(2, 3), gifLocalColor(0));
    EXPECT_EQ(picture.pixel(3, 3), gifLocalColor(7));
}

// Rows a stream cut short never reaches have the background; so have all
// pixels of a GIF without any colour table, which are black.
TEST(GifDecoderTest, PixelsNeverReachedHaveTheBackground) {
    GifRecipe recipe;
    recipe.globalBits = 4;
    recipe.background = 2;
    recipe.height = recipe.screenHeight = 16;
    recipe.interlaced = true;
    const QByteArray whole = gifOf(recipe);
    // Cut in the third pass: the rows of the last pass (1, 3, ...) are never
    // reached.
    const QImage cut = gifPicture(whole.left(whole.size() - 60), QSize(9, 16));
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.pixel(0, 0), gifGlobalColor(0));
    EXPECT_EQ(cut.pixel(0, 1), gifGlobalColor(2));
    EXPECT_EQ(cut.pixel(8, 15), gifGlobalColor(2));

    GifRecipe bare;
    bare.globalBits = 0;
    QByteArray noTable = gifOf(bare);
    const QImage black = gifPicture(noTable, QSize(9, 7));
    ASSERT_FALSE(black.isNull());
    EXPECT_EQ(black.pixel(4, 4), qRgb(0, 0, 0));
}

TEST(GifDecoderTest, StreamsWithoutFrameDataGiveNoPicture) {
    GifRecipe recipe;
    recipe.globalBits = 2; // no colour of the table has the descriptor's first byte
    const QByteArray whole = gifOf(recipe);
    const qsizetype frameData = whole.indexOf(char(0x2C)) + 10 + 1; // descriptor, code size
    for (const qsizetype length : {qsizetype(0), qsizetype(12), frameData, frameData + 1}) {
        EXPECT_TRUE(gifPicture(whole.left(length), QSize(9, 7)).isNull()) << length;
    }
    EXPECT_FALSE(gifPicture(whole.left(frameData + 2), QSize(9, 7)).isNull());
}

} // namespace

} // namespace vorunda::test
