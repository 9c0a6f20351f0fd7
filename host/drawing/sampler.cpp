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

// The two neighbouring pixels at each of four byte offsets from `base`,
// 8 bytes each, side by side: separate loads, which on the processors at
// hand are faster than a gather.
__attribute__((target("avx2"))) inline __m256i pairs_at(const unsigned char* base, const std::int32_t* offsets) {
  auto pair = [base](std::int32_t offset) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + offset)); };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(offsets[0]), pair(offsets[1]))),
                                 _mm_unpacklo_epi64(pair(offsets[2]), pair(offsets[3])), 1);
}

// Pairs of samples 0, 1 | 4, 5 and 2, 3 | 6, 7 split into the left pixels of
// the eight, 0 .. 3 | 4 .. 7, and the right ones.
__attribute__((target("avx2"))) inline void split_pairs(__m256i first, __m256i second, __m256i& left, __m256i& right) {
  const __m256i first_split = _mm256_shuffle_epi32(first, _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i second_split = _mm256_shuffle_epi32(second, _MM_SHUFFLE(3, 1, 2, 0));
  left = _mm256_unpacklo_epi64(first_split, second_split);
  right = _mm256_unpackhi_epi64(first_split, second_split);
}

// The byte offsets of eight samples' top left pixels at (us, vs), those of
// samples 0, 1, 4, 5 first, then 2, 3, 6, 7: the order split_pairs takes.
__attribute__((target("avx2"))) inline void offsets_at(__m256i us, __m256i vs, __m256i stride, std::int32_t* paired) {
  const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), stride),
                                           _mm256_slli_epi32(_mm256_srai_epi32(us, 16), 2));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(paired),
                      _mm256_permutevar8x32_epi32(offsets, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)));
}

// Each sample's four pixels are read as two 8-byte pairs, its position
// stepped in vector lanes; its weights are the second byte of its position,
// spread over its pixel's four channel lanes by one byte shuffle each.
__attribute__((target("avx2"))) int sample_eight_at_a_time(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
  __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
  const __m256i step_u = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(du)));
  const __m256i step_v = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(dv)));
  const __m256i stride = _mm256_set1_epi32(src.stride), zero = _mm256_setzero_si256();
  // The weight of the samples whose pixels unpacking a low (or high) half
  // gives: the byte after the whole part of positions 0, 1 (or 2, 3) of each half.
  const __m256i low_weights = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1,  //
                                               1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
  const __m256i high_weights = _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1,  //
                                                9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
  const unsigned char* const top = src.data;
  const unsigned char* const bottom = src.data + src.stride;
  // Each group's offsets are worked out while the group before it is
  // blended, so that its loads need not wait for them.
  std::int32_t paired[8];
  offsets_at(us, vs, stride, paired);
  int i = 0;
  for (; i + 8 <= count; i += 8, us = _mm256_add_epi32(us, step_u), vs = _mm256_add_epi32(vs, step_v)) {
    __m256i p00, p10, p01, p11;
    split_pairs(pairs_at(top, paired), pairs_at(top, paired + 4), p00, p10);
    split_pairs(pairs_at(bottom, paired), pairs_at(bottom, paired + 4), p01, p11);
    offsets_at(_mm256_add_epi32(us, step_u), _mm256_add_epi32(vs, step_v), stride, paired);
    const __m256i tx_low = _mm256_shuffle_epi8(us, low_weights), tx_high = _mm256_shuffle_epi8(us, high_weights);
    const __m256i ty_low = _mm256_shuffle_epi8(vs, low_weights), ty_high = _mm256_shuffle_epi8(vs, high_weights);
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
