#include "engine/PackedPixels.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORUNDA_SSSE3_SHUFFLES 1
#endif

namespace vorunda {

namespace {

constexpr std::uint32_t LOW_24 = 0xFFFFFFu;

// Four pixels to three words and back: the exchanges of undo and its
// opposite go through up to 90,000 pixels.
void packFour(const std::uint32_t* pixels, std::uint8_t* bytes) {
    const std::uint32_t c0 = pixels[0] & LOW_24;
    const std::uint32_t c1 = pixels[1] & LOW_24;
    const std::uint32_t c2 = pixels[2] & LOW_24;
    const std::uint32_t c3 = pixels[3] & LOW_24;
    const std::uint32_t words[3] = {c0 | c1 << 24, c1 >> 8 | c2 << 16, c2 >> 16 | c3 << 8};
    std::memcpy(bytes, words, sizeof words);
}

void unpackFour(const std::uint8_t* bytes, std::uint32_t* pixels, std::uint32_t top) {
    std::uint32_t words[3];
    std::memcpy(words, bytes, sizeof words);
    pixels[0] = (words[0] & LOW_24) | top;
    pixels[1] = ((words[0] >> 24 | words[1] << 8) & LOW_24) | top;
    pixels[2] = ((words[1] >> 16 | words[2] << 16) & LOW_24) | top;
    pixels[3] = (words[2] >> 8) | top;
}

void packOne(std::uint32_t pixel, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(pixel);
    bytes[1] = static_cast<std::uint8_t>(pixel >> 8);
    bytes[2] = static_cast<std::uint8_t>(pixel >> 16);
}

std::uint32_t unpackOne(const std::uint8_t* bytes, std::uint32_t top) {
    return (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
            std::uint32_t{bytes[2]} << 16) |
           top;
}

#if defined(VORUNDA_SSSE3_SHUFFLES)
// Four pixels at a time with byte shuffles, where the processor has them
// (checked at each call): an exchange of the largest circle's square then
// takes a fraction of its repaint. Returns how many pixels it exchanged.
__attribute__((target("ssse3"))) std::size_t
exchangeShuffled(std::uint32_t* pixels, std::uint8_t* bytes, std::size_t count, std::uint32_t top) {
    const __m128i toPacked = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i toPixels = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i topByte = _mm_set1_epi32(static_cast<int>(top));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint8_t* packed = bytes + 3 * i;
        std::int32_t last = 0;
        std::memcpy(&last, packed + 8, sizeof last);
        const __m128i kept = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(packed)), _mm_cvtsi32_si128(last));
        const __m128i held = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i),
                         _mm_or_si128(_mm_shuffle_epi8(kept, toPixels), topByte));
        const __m128i out = _mm_shuffle_epi8(held, toPacked);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(packed), out);
        last = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
        std::memcpy(packed + 8, &last, sizeof last);
    }
    return i;
}

// Eight pixels at a time where the processor has 32-byte shuffles. Each half
// of a register takes four pixels; the packed bytes are read as two
// overlapping 16-byte loads and written as 8 and 16 bytes, so nothing is read
// or written outside the 24 bytes of the eight pixels.
__attribute__((target("avx2"))) std::size_t exchangeShuffledWide(std::uint32_t* pixels,
                                                                 std::uint8_t* bytes,
                                                                 std::size_t count,
                                                                 std::uint32_t top) {
    // Packed bytes 0-11 sit at 0-11 of the low load, bytes 12-23 at 4-15 of
    // the high one (which starts at byte 8).
    const __m256i toPixels =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                         4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    // The low four pixels to bytes 0-11, the high four to 4-15 of their half.
    const __m256i toPacked =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                         -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14);
    const __m256i topByte = _mm256_set1_epi32(static_cast<int>(top));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint8_t* packed = bytes + 3 * i;
        const __m256i kept = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(packed))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(packed + 8)), 1);
        const __m256i held = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(kept, toPixels), topByte));
        const __m256i out = _mm256_shuffle_epi8(held, toPacked);
        const __m128i low = _mm256_castsi256_si128(out);
        // Bytes 8-23: the low half's last four, then the high half's twelve.
        const __m128i rest = _mm_or_si128(_mm256_extracti128_si256(out, 1), _mm_srli_si128(low, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(packed), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(packed + 8), rest);
    }
    return i;
}

// The same for packing alone, as a step is recorded.
__attribute__((target("ssse3"))) std::size_t packShuffled(const std::uint32_t* pixels,
                                                          std::uint8_t* bytes, std::size_t count) {
    const __m128i toPacked = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i out = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), toPacked);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + 3 * i), out);
        const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
        std::memcpy(bytes + 3 * i + 8, &last, sizeof last);
    }
    return i;
}
#endif

} // namespace

void packPixels(const std::uint32_t* pixels, std::size_t count, std::uint8_t* bytes) {
    std::size_t i = 0;
#if defined(VORUNDA_SSSE3_SHUFFLES)
    if (__builtin_cpu_supports("ssse3")) {
        i = packShuffled(pixels, bytes, count);
    }
#endif
    for (; i + 4 <= count; i += 4) {
        packFour(pixels + i, bytes + 3 * i);
    }
    for (; i < count; ++i) {
        packOne(pixels[i], bytes + 3 * i);
    }
}

void unpackPixels(const std::uint8_t* bytes, std::size_t count, std::uint32_t* pixels,
                  std::uint32_t top) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        unpackFour(bytes + 3 * i, pixels + i, top);
    }
    for (; i < count; ++i) {
        pixels[i] = unpackOne(bytes + 3 * i, top);
    }
}

void exchangePacked(std::uint32_t* pixels, std::uint8_t* bytes, std::size_t count,
                    std::uint32_t top) {
    std::size_t i = 0;
#if defined(VORUNDA_SSSE3_SHUFFLES)
    if (__builtin_cpu_supports("avx2")) {
        i = exchangeShuffledWide(pixels, bytes, count, top);
    }
    if (__builtin_cpu_supports("ssse3")) {
        i += exchangeShuffled(pixels + i, bytes + 3 * i, count - i, top);
    }
#endif
    for (; i + 4 <= count; i += 4) {
        std::uint32_t held[4];
        std::memcpy(held, pixels + i, sizeof held);
        unpackFour(bytes + 3 * i, pixels + i, top);
        packFour(held, bytes + 3 * i);
    }
    for (; i < count; ++i) {
        const std::uint32_t held = pixels[i];
        pixels[i] = unpackOne(bytes + 3 * i, top);
        packOne(held, bytes + 3 * i);
    }
}

} // namespace vorunda
