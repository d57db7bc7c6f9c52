#pragma once

#include <cstdint>

// The fixed sizes and codes of the Windows bitmap file format, for the reader
// and the writer alike. A file starts with the file header ("BM", the file's
// size, two reserved words, the offset of the pixels), followed by one of the
// info headers, told apart by their size, which is their first field.
namespace vorunda::bitmap {

// In 64 bits, so that sums with sizes read from a file cannot wrap.
inline constexpr std::uint64_t FILE_HEADER_SIZE = 14;
inline constexpr std::uint64_t CORE_HEADER_SIZE = 12; // 16-bit width and height
inline constexpr std::uint64_t INFO_HEADER_SIZE = 40;
inline constexpr std::uint64_t V4_HEADER_SIZE = 108; // adds masks and colour space
inline constexpr std::uint64_t V5_HEADER_SIZE = 124; // adds the colour profile

// The compression field of the info headers.
inline constexpr std::uint32_t UNCOMPRESSED = 0;
inline constexpr std::uint32_t RLE8 = 1;
inline constexpr std::uint32_t RLE4 = 2;
inline constexpr std::uint32_t BIT_FIELDS = 3;

} // namespace vorunda::bitmap
