#include "Rounding.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorunda {

namespace {

#if defined(__SSE2__)
// The rounding-control bits of the SSE control register, and their value for
// round to nearest, ties to even: the mode every program starts in.
constexpr unsigned ROUNDING_CONTROL = 0x6000;
constexpr unsigned ROUND_TO_NEAREST_EVEN = 0x0000;

// Rounds values[0 .. count - 1] four at a time while they lie below 2^30 in
// magnitude, and returns how many it rounded. Only for the mode round to
// nearest, ties to even: adding 1.5 * 2^52 to such a value leaves no bit
// below the units, so the addition itself rounds the value exactly by our
// rule, and the low 32 bits of the sum are the result as a two's complement
// integer.
std::size_t roundInNearestMode(const double* values, std::int32_t* out, std::size_t count) {
    const __m128d shift = _mm_set1_pd(6755399441055744.0); // 1.5 * 2^52
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d limit = _mm_set1_pd(1073741824.0);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128d low = _mm_loadu_pd(values + i);
        const __m128d high = _mm_loadu_pd(values + i + 2);
        // NaN compares false, so it also leaves this way.
        const int inRange = _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(signBit, low), limit)) &
                            _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(signBit, high), limit));
        if (inRange != 3) {
            break;
        }
        const __m128 sums =
            _mm_shuffle_ps(_mm_castpd_ps(_mm_add_pd(low, shift)),
                           _mm_castpd_ps(_mm_add_pd(high, shift)), _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_castps_si128(sums));
    }
    return i;
}
#endif

} // namespace

void roundToInt32(const double* values, std::int32_t* out, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Written out below, the rounding needs no particular mode; in the mode
    // a program starts in, the processor's own addition does it at a fraction
    // of the work. Any other mode takes the written-out way, so no change of
    // the mode can alter a result.
    if ((_mm_getcsr() & ROUNDING_CONTROL) == ROUND_TO_NEAREST_EVEN) {
        while (i < count) {
            i += roundInNearestMode(values + i, out + i, count - i);
            // A value out of range, or the last few: one at a time.
            for (const std::size_t end = std::min(count, i + 4); i < end; ++i) {
                out[i] = roundToInt32(values[i]);
            }
        }
        return;
    }
#endif
    for (; i < count; ++i) {
        out[i] = roundToInt32(values[i]);
    }
}

} // namespace vorunda
