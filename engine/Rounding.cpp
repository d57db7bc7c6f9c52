#include "Rounding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorunda {

void roundToInt32(const double* values, std::int32_t* out, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two at a time, the steps of roundTo in vector lanes: floor(2v) from the
    // truncated double, whether 2v was whole, then floor(v) and the tie to
    // even. Only values below 2^30 in magnitude take this way (2v then fits a
    // 32-bit lane); any pair holding another value, or NaN, is done one by one.
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d limit = _mm_set1_pd(1073741824.0);
    const __m128i one = _mm_set1_epi32(1);
    for (; i + 2 <= count; i += 2) {
        const __m128d value = _mm_loadu_pd(values + i);
        const __m128d magnitude = _mm_andnot_pd(signBit, value);
        if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, limit)) != 3) {
            out[i] = roundToInt32(values[i]);
            out[i + 1] = roundToInt32(values[i + 1]);
            continue;
        }
        const __m128d twice = _mm_add_pd(value, value);
        const __m128i truncated = _mm_cvttpd_epi32(twice); // lanes 0 and 1
        const __m128d truncatedBack = _mm_cvtepi32_pd(truncated);
        // Compare masks are 64 bits per value; take their low halves into
        // 32-bit lanes 0 and 1 (all ones where true).
        const __m128i above = _mm_shuffle_epi32(
            _mm_castpd_si128(_mm_cmpgt_pd(truncatedBack, twice)), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i inexact = _mm_shuffle_epi32(
            _mm_castpd_si128(_mm_cmpneq_pd(truncatedBack, twice)), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i floorOfTwice = _mm_add_epi32(truncated, above); // minus 1 where above
        const __m128i below = _mm_srai_epi32(floorOfTwice, 1);
        const __m128i halfOrMore = _mm_and_si128(floorOfTwice, one);
        const __m128i up =
            _mm_and_si128(halfOrMore, _mm_or_si128(_mm_and_si128(inexact, one), below));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(below, up));
    }
#endif
    for (; i < count; ++i) {
        out[i] = roundToInt32(values[i]);
    }
}

} // namespace vorunda
