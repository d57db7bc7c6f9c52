#pragma once

#include <cstdint>
#include <vector>

// The least decoding that gives the rows a box shows of a PNG held in memory:
// libpng straight from the bytes, no file, no checks, no chunk walk, the
// first `rows` rows of 8-bit colour decoded into 32-bit pixels of `width`
// and the rest of the file never looked at. Written apart from the reader,
// so that it measures the work and not the reader's way of doing it.
void decodePngRowsFloor(const std::vector<std::uint8_t>& file, int width, int rows,
                        std::vector<std::uint32_t>& pixels);
