#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vorunda {

// The engine is built for the baseline instruction set, so its arithmetic runs
// in SSE instructions. On an x86 processor with AVX, while other code (a
// library's vectorised routine that did not clear up after itself) has left
// the upper halves of the vector registers in use, every such instruction
// waits on those halves: a squeeze of a large circle then takes about 4.7 ms
// instead of 1.3. The engine's heavy operations start by clearing that state,
// as a compiler does at the end of each of its own functions that use AVX. No
// value changes: nothing the engine holds lives in the upper halves.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) inline void zeroUpperHalves() {
    _mm256_zeroupper();
}
#endif

inline void clearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) {
        zeroUpperHalves();
    }
#endif
}

} // namespace vorunda
