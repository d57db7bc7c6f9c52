#pragma once

#include <cstddef>
#include <cstdint>

namespace vorunda {

// Pixels kept at three bytes each: the low three bytes of a 32-bit pixel whose
// top byte carries nothing (0 in a Color, an opaque alpha in a shown pixel),
// lowest first. The step history keeps what it takes back this way.

// The low three bytes of pixels[0 .. count - 1] into bytes[0 .. 3 * count - 1].
void packPixels(const std::uint32_t* pixels, std::size_t count, std::uint8_t* bytes);

// The other way round, each pixel's top byte set to `top`.
void unpackPixels(const std::uint8_t* bytes, std::size_t count, std::uint32_t* pixels,
                  std::uint32_t top);

// Both at once: the pixels take the packed ones (top byte `top`) and the
// bytes take what the pixels held, in one pass over both.
void exchangePacked(std::uint32_t* pixels, std::uint8_t* bytes, std::size_t count,
                    std::uint32_t top);

} // namespace vorunda
