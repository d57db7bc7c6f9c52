#pragma once

// PNG files of every colour type and bit depth, written by libpng itself at
// test time, with the chunks that may change how they are decoded.

#include <QByteArray>
#include <csetjmp>
#include <cstdint>
#include <png.h>
#include <vector>

namespace vorunda::test {

struct PngRecipe {
    int width = 37;
    int height = 23;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    bool transparency = false; // tRNS: a grey or colour value, or palette alphas
    int paletteSize = 0;       // 0: every index the depth allows
    bool gamma = false;        // gAMA and cHRM
    bool srgb = false;
    bool iccProfile = false;
    int rowsPerChunk = 0; // image data chunks of this many rows' worth; 0: libpng's
};

// Sample `channel` of pixel (x, y), below 2^bitDepth: spread over the whole
// range, with every seventh pixel on the value that tRNS names.
inline unsigned pngSample(const PngRecipe& recipe, int x, int y, int channel) {
    const unsigned most = (1u << recipe.bitDepth) - 1;
    if ((x + 2 * y) % 7 == 0) {
        return most / 3;
    }
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^
                      std::uint32_t(channel + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h & most;
}

namespace png_fixture {

inline void appendTo(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

inline void flushNothing(png_structp) {}

inline int channelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// The packed rows of the picture, as the file stores them before filtering.
inline std::vector<png_byte> rowsOf(const PngRecipe& recipe) {
    const int channels = channelsOf(recipe.colorType);
    const std::size_t bitsPerRow = std::size_t(recipe.width) * channels * recipe.bitDepth;
    const std::size_t rowBytes = (bitsPerRow + 7) / 8;
    std::vector<png_byte> rows(rowBytes * std::size_t(recipe.height), 0);
    for (int y = 0; y < recipe.height; ++y) {
        png_bytep row = rows.data() + rowBytes * std::size_t(y);
        std::size_t bit = 0;
        for (int x = 0; x < recipe.width; ++x) {
            for (int c = 0; c < channels; ++c, bit += std::size_t(recipe.bitDepth)) {
                const unsigned value = pngSample(recipe, x, y, c);
                if (recipe.bitDepth == 16) {
                    row[bit / 8] = png_byte(value >> 8);
                    row[bit / 8 + 1] = png_byte(value & 0xFF);
                } else if (recipe.bitDepth == 8) {
                    row[bit / 8] = png_byte(value);
                } else {
                    const int shift = 8 - recipe.bitDepth - int(bit % 8);
                    row[bit / 8] |= png_byte(value << shift);
                }
            }
        }
    }
    return rows;
}

// Writes with `rows`; the jump target lives here, over plain data only.
inline bool write(png_structp png, png_infop info, const PngRecipe* recipe, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(recipe->width), png_uint_32(recipe->height),
                 recipe->bitDepth, recipe->colorType,
                 recipe->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte alphas[256];
    const int paletteSize = recipe->paletteSize > 0 ? recipe->paletteSize : 1 << recipe->bitDepth;
    if (recipe->colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize; ++i) {
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 101 + 7)};
            alphas[i] = png_byte(i * 53 + 3);
        }
        png_set_PLTE(png, info, palette, paletteSize);
        // Indexes past a short palette are what the test is about.
        png_set_check_for_invalid_index(png, 0);
    }
    if (recipe->transparency) {
        const unsigned value = (1u << recipe->bitDepth) / 3;
        png_color_16 color{};
        color.gray = png_uint_16(value);
        color.red = png_uint_16(value);
        color.green = png_uint_16(value);
        color.blue = png_uint_16(value);
        if (recipe->colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, alphas, paletteSize * 2 / 3, nullptr);
        } else {
            png_set_tRNS(png, info, nullptr, 0, &color);
        }
    }
    if (recipe->gamma) {
        png_set_gAMA(png, info, 1.0 / 1.8);
        png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
    }
    if (recipe->srgb) {
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    if (recipe->iccProfile) {
        // Not a valid profile: the decoders may not care.
        static png_byte profile[132] = {0, 0, 0, 132};
        png_set_iCCP(png, info, "not a real profile", PNG_COMPRESSION_TYPE_BASE, profile, 132);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace png_fixture

// The file, written by libpng.
inline QByteArray pngFile(const PngRecipe& recipe) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, png_fixture::appendTo, png_fixture::flushNothing);
    png_set_benign_errors(png, 1);
    if (recipe.rowsPerChunk > 0) {
        const int channels = png_fixture::channelsOf(recipe.colorType);
        png_set_compression_buffer_size(png, std::size_t(recipe.rowsPerChunk) *
                                                 std::size_t(recipe.width) * channels);
        png_set_compression_level(png, 0);
    }
    std::vector<png_byte> rows = png_fixture::rowsOf(recipe);
    const std::size_t rowBytes = rows.size() / std::size_t(recipe.height);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < recipe.height; ++y) {
        pointers.push_back(rows.data() + rowBytes * std::size_t(y));
    }
    const bool written = png_fixture::write(png, info, &recipe, pointers.data());
    png_destroy_write_struct(&png, &info);
    return written ? out : QByteArray();
}

} // namespace vorunda::test
