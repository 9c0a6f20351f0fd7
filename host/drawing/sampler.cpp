#include "sampler.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host::sampling {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// (a * (256 - t) + b * t) >> 8 in each 16-bit lane, as `blend` does, with one
// multiplication: a * 256 + (b - a) * t is that sum, at most 0xFF00, so
// 16-bit lanes that wrap on the way still end on it.
__attribute__((target("avx2"))) inline __m256i blend_lanes(__m256i a, __m256i b, __m256i t) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), t)), 8);
}

// A weight of 0 .. 255 in each 32-bit lane spread over the four 16-bit lanes
// of its pixel, for the pixels that unpacking a low (or high) half gives.
__attribute__((target("avx2"))) inline void spread_weights(__m256i t, __m256i& low, __m256i& high) {
  const __m256i doubled = _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
  low = _mm256_unpacklo_epi32(doubled, doubled);
  high = _mm256_unpackhi_epi32(doubled, doubled);
}

// The two neighbouring pixels at each of four addresses, 8 bytes each, as
// two vectors: the left pixels of the four, and the right ones.
__attribute__((target("avx2"))) inline void pairs_at(const unsigned char* const* at, std::ptrdiff_t offset, __m256i& left,
                                                     __m256i& right) {
  auto pair = [offset](const unsigned char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + offset)); };
  // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, each pair's left and right pixel side by side.
  const __m256i first = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(at[0]), pair(at[1]))),
                                                _mm_unpacklo_epi64(pair(at[4]), pair(at[5])), 1);
  const __m256i second = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(at[2]), pair(at[3]))),
                                                 _mm_unpacklo_epi64(pair(at[6]), pair(at[7])), 1);
  const __m256i first_split = _mm256_shuffle_epi32(first, _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i second_split = _mm256_shuffle_epi32(second, _MM_SHUFFLE(3, 1, 2, 0));
  left = _mm256_unpacklo_epi64(first_split, second_split);
  right = _mm256_unpackhi_epi64(first_split, second_split);
}

// Each sample's four pixels are read as two 8-byte pairs, which on the
// processors at hand is faster than gathering them one by one.
__attribute__((target("avx2"))) int sample_eight_at_a_time(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lane_du = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du));
  const __m256i lane_dv = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv));
  const __m256i fraction = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
  const std::ptrdiff_t stride = src.stride;
  int i = 0;
  for (; i + 8 <= count; i += 8, u += 8 * du, v += 8 * dv) {
    const __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), lane_du);
    const __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), lane_dv);
    alignas(32) std::int32_t xs[8], ys[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(xs), _mm256_srai_epi32(us, 16));
    _mm256_store_si256(reinterpret_cast<__m256i*>(ys), _mm256_srai_epi32(vs, 16));
    const unsigned char* at[8];
    for (int k = 0; k < 8; ++k) at[k] = src.data + ys[k] * stride + 4 * static_cast<std::ptrdiff_t>(xs[k]);
    __m256i p00, p10, p01, p11;
    pairs_at(at, 0, p00, p10);
    pairs_at(at, stride, p01, p11);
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
