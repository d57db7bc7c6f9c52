/*
 * Checks the bitmap decoder against Qt's own BMP reader. The recipes cross every header, depth,
 * compression and mask kind with several sizes and both row orders. Each case builds its file with
 * makeBitmap and decodes it twice, once with Qt and once with decodeBitmap limited to a BOX_W by
 * BOX_H box. It then compares the sizes, the alpha flag and each pixel of the part that fits in
 * the box.
 */
#include "reader/BitmapDecoder.h"

#include "BitmapFixtures.h"
#include "MemorySource.h"
#include "tests/support/BoxSize.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

// Each kind is crossed with every size and then with both orientations, so the recipes of one kind
// sit next to each other in the list.
std::vector<BitmapRecipe> wellFormedBitmaps() {
    std::vector<BitmapRecipe> recipes;
    const std::array<std::uint32_t, 4> noMasks{0, 0, 0, 0};
    const std::array<std::uint32_t, 4> rgb565{0xF800, 0x07E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> rgb555{0x7C00, 0x03E0, 0x001F, 0};
    const std::array<std::uint32_t, 4> argb4444{0x0F00, 0x00F0, 0x000F, 0xF000};
    const std::array<std::uint32_t, 4> xrgb{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    const std::array<std::uint32_t, 4> argb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const std::array<std::uint32_t, 4> bgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    // One row of the table below: the recipe fields that vary from kind to kind. Width, height and
    // orientation come from the loops.
    struct Kind {
        std::uint32_t headerSize;
        int bits;
        std::uint32_t compression;
        std::uint32_t colorsUsed;
        std::array<std::uint32_t, 4> masks;
    };
    const std::vector<Kind> kinds{
        {12, 1, 0, 0, noMasks},  {12, 4, 0, 0, noMasks},    {12, 8, 0, 0, noMasks},
        {12, 24, 0, 0, noMasks}, {40, 1, 0, 0, noMasks},    {40, 4, 0, 0, noMasks},
        {40, 4, 0, 5, noMasks},  {40, 8, 0, 0, noMasks},    {40, 8, 0, 17, noMasks},
        {40, 16, 0, 0, noMasks}, {40, 24, 0, 0, noMasks},   {40, 32, 0, 0, noMasks},
        {40, 16, 3, 0, rgb565},  {40, 16, 3, 0, rgb555},    {40, 32, 3, 0, xrgb},
        {40, 8, 1, 0, noMasks},  {40, 8, 1, 30, noMasks},   {40, 4, 2, 0, noMasks},
        {40, 4, 2, 9, noMasks},  {108, 8, 0, 0, noMasks},   {108, 24, 0, 0, noMasks},
        {108, 32, 0, 0, argb},   {108, 16, 3, 0, argb4444}, {108, 32, 3, 0, argb},
        {108, 32, 3, 0, bgra},   {108, 8, 1, 0, noMasks},   {124, 4, 2, 0, noMasks},
        {124, 16, 3, 0, rgb565}, {108, 16, 0, 0, argb4444}, {108, 24, 0, 0, argb},
        {108, 32, 0, 0, bgra},   {108, 8, 0, 0, argb},      {124, 32, 3, 0, argb},
        {124, 32, 3, 0, xrgb},
    };
    // The widest is read row by row, the others in one block.
    const std::vector<std::pair<int, int>> sizes{{1, 1},     {7, 5},       {33, 17},
                                                 {300, 250}, {BOX_W, 300}, {2500, 40}};
    for (const Kind& kind : kinds) {
        for (const auto& [width, height] : sizes) {
            for (const bool topDown : {false, true}) {
                BitmapRecipe recipe;
                recipe.headerSize = kind.headerSize;
                recipe.bits = kind.bits;
                recipe.compression = kind.compression;
                recipe.colorsUsed = kind.colorsUsed;
                recipe.masks = kind.masks;
                recipe.width = width;
                recipe.height = height;
                recipe.topDown = topDown;
                recipes.push_back(recipe);
            }
        }
    }
    return recipes;
}

// An empty fixture, which TEST_P and INSTANTIATE_TEST_SUITE_P need to carry the recipe as the
// parameter.
class WellFormedBitmap : public testing::TestWithParam<BitmapRecipe> {};

// Our decoder and Qt's give the same top-left part, pixel for pixel, for
// every kind of good bitmap: exactness is shown, not assumed.
TEST_P(WellFormedBitmap, MatchesQtPixelForPixel) {
    const QByteArray bytes = makeBitmap(GetParam());
    const QImage qt = QImage::fromData(bytes, "BMP");
    ASSERT_FALSE(qt.isNull()) << "Qt could not read the fixture";
    MemorySource file(bytes);

    // The box is the largest part the decoder returns. Width and height still report the whole
    // image.
    const DecodedBitmap ours = decodeBitmap(file, BOX_W, BOX_H);

    ASSERT_EQ(ours.problem, BitmapProblem::None);
    EXPECT_EQ(ours.width, qt.width());
    EXPECT_EQ(ours.height, qt.height());
    // The shown part is the image clipped to the box, so a recipe wider than BOX_W tests the
    // clipping.
    ASSERT_EQ(ours.shownWidth, std::min(qt.width(), BOX_W));
    ASSERT_EQ(ours.shownHeight, std::min(qt.height(), BOX_H));
    EXPECT_EQ(ours.hasAlpha, qt.hasAlphaChannel());
    // Qt returns opaque colours from an RGB32 image with alpha 0xFF, so the decoder's opaque
    // pixels must carry that same alpha to compare equal.
    const QImage expected =
        qt.convertToFormat(qt.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    int mismatches = 0;
    // Stops after five mismatches so that one broken case cannot flood the log.
    for (int y = 0; y < ours.shownHeight && mismatches < 5; ++y) {
        for (int x = 0; x < ours.shownWidth && mismatches < 5; ++x) {
            const QRgb theirs = expected.pixel(x, y);
            // The decoder's pixels are row by row with a stride of shownWidth, not the full width.
            const std::uint32_t mine = ours.pixels[std::size_t(y * ours.shownWidth + x)];
            if (mine != theirs) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << mine
                              << ", Qt gives " << theirs;
            }
        }
    }
}

// Each case is named by BitmapRecipe::name. It carries the red and alpha masks, so kinds that
// differ only in masks still get distinct test names.
INSTANTIATE_TEST_SUITE_P(EveryKind, WellFormedBitmap, testing::ValuesIn(wellFormedBitmaps()),
                         [](const testing::TestParamInfo<BitmapRecipe>& info) {
                             return info.param.name().toStdString();
                         });

} // namespace

} // namespace vorunda::test
