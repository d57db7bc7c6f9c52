/*
 * Decodes the first rows of a PNG held in memory into 32-bit pixels. libpng is handed a cursor
 * over the bytes and pulls them through a read callback. decodePngRowsFloor creates the read
 * structs, sizes `pixels` and calls decode, which runs under setjmp so that a libpng error returns
 * to it. The structs are then freed.
 */
#include "PngDecodeFloor.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>

namespace {

struct Memory {
    const std::uint8_t* at;
    const std::uint8_t* end;
};

// libpng's read callback copies at most the bytes left, so near the end it gives fewer than asked
// and moves the cursor to the end.
void fromMemory(png_structp png, png_bytep into, std::size_t count) {
    auto* memory = static_cast<Memory*>(png_get_io_ptr(png));
    count = std::min<std::size_t>(count, std::size_t(memory->end - memory->at));
    std::memcpy(into, memory->at, count);
    memory->at += count;
}

bool decode(png_structp png, png_infop info, int width, int rows, std::uint32_t* pixels,
            png_bytep row) {
    // On any libpng error control jumps back here, and decode returns false with only the rows
    // copied so far.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    // With the filler, each pixel becomes blue, green, red, 0xFF: four bytes that copy as one
    // uint32 per pixel.
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    for (int y = 0; y < rows; ++y) {
        png_read_row(png, row, nullptr);
        // Only the first `width` pixels of each row are kept: a 3000-wide picture at width 213
        // keeps 852 of its 12000 row bytes.
        std::memcpy(pixels + std::size_t(y) * std::size_t(width), row,
                    std::size_t(width) * sizeof(std::uint32_t));
    }
    return true;
}

} // namespace

void decodePngRowsFloor(const std::vector<std::uint8_t>& file, int width, int rows,
                        std::vector<std::uint32_t>& pixels) {
    Memory memory{file.data(), file.data() + file.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &memory, fromMemory);
    pixels.resize(std::size_t(width) * std::size_t(rows));
    // A whole row of the picture, as libpng writes it.
    static std::vector<png_byte> row(4 * 30000);
    decode(png, info, width, rows, pixels.data(), row.data());
    png_destroy_read_struct(&png, &info, nullptr);
}
