#include "sampler.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host::sampling {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// (a * (256 - t) + b * t) >> 8 in each 16-bit lane, as `blend` does.
__attribute__((target("avx2"))) inline __m256i blend_lanes(__m256i a, __m256i b, __m256i t) {
  const __m256i full = _mm256_set1_epi16(256);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(full, t)), _mm256_mullo_epi16(b, t)), 8);
}

// A weight of 0 .. 255 in each 32-bit lane spread over the four 16-bit lanes
// of its pixel, for the pixels that unpacking a low (or high) half gives.
__attribute__((target("avx2"))) inline void spread_weights(__m256i t, __m256i& low, __m256i& high) {
  const __m256i doubled = _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
  low = _mm256_unpacklo_epi32(doubled, doubled);
  high = _mm256_unpackhi_epi32(doubled, doubled);
}

__attribute__((target("avx2"))) int sample_eight_at_a_time(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lane_du = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du));
  const __m256i lane_dv = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv));
  const __m256i stride = _mm256_set1_epi32(src.stride), fraction = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
  const int* below = reinterpret_cast<const int*>(src.data + src.stride);
  const int* row = reinterpret_cast<const int*>(src.data);
  int i = 0;
  for (; i + 8 <= count; i += 8, u += 8 * du, v += 8 * dv) {
    const __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), lane_du);
    const __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), lane_dv);
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), stride),
                                        _mm256_slli_epi32(_mm256_srai_epi32(us, 16), 2));
    const __m256i p00 = _mm256_i32gather_epi32(row, at, 1), p10 = _mm256_i32gather_epi32(row + 1, at, 1);
    const __m256i p01 = _mm256_i32gather_epi32(below, at, 1), p11 = _mm256_i32gather_epi32(below + 1, at, 1);
    __m256i tx_low, tx_high, ty_low, ty_high;
    spread_weights(_mm256_and_si256(_mm256_srli_epi32(us, 8), fraction), tx_low, tx_high);
    spread_weights(_mm256_and_si256(_mm256_srli_epi32(vs, 8), fraction), ty_low, ty_high);
    const __m256i low = blend_lanes(blend_lanes(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero), tx_low),
                                    blend_lanes(_mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), tx_low),
                                    ty_low);
    const __m256i high =
        blend_lanes(blend_lanes(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero), tx_high),
                    blend_lanes(_mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), tx_high), ty_high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
  }
  return i;
}

int sample_none(const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int) { return 0; }

using WideSampler = int (*)(const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int);
const WideSampler WIDE_SAMPLER = __builtin_cpu_supports("avx2") ? sample_eight_at_a_time : sample_none;

}  // namespace

int sample_row_inside_wide(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv, std::uint32_t* out, int count) {
  return count >= 8 ? WIDE_SAMPLER(src, u, v, du, dv, out, count) : 0;
}

#else

int sample_row_inside_wide(const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int) { return 0; }

#endif

}  // namespace host::sampling
