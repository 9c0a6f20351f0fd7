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

// The two neighbouring pixels at a byte offset from `base`, 8 bytes, in
// every 64-bit lane.
__attribute__((target("avx2"))) inline __m256i pair(const unsigned char* base, std::int32_t offset) {
  long long p;
  std::memcpy(&p, base + offset, sizeof p);
  return _mm256_set1_epi64x(p);
}

// The pairs at four byte offsets, one to a 64-bit lane: each read broadcast
// and the four put together by blends, which keeps them off the shuffle units.
__attribute__((target("avx2"))) inline __m256i pairs_at(const unsigned char* base, std::int32_t a, std::int32_t b,
                                                        std::int32_t c, std::int32_t d) {
  return _mm256_blend_epi32(_mm256_blend_epi32(pair(base, a), pair(base, b), 0x0C),
                            _mm256_blend_epi32(pair(base, c), pair(base, d), 0xC0), 0xF0);
}

// The left and right pixels of the pairs of samples 0, 1, 4, 5 (first) and
// 2, 3, 6, 7 (second), in the samples' order.
__attribute__((target("avx2"))) inline __m256i lefts(__m256i first, __m256i second) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), 0x88));
}
__attribute__((target("avx2"))) inline __m256i rights(__m256i first, __m256i second) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), 0xDD));
}

// A position's weight, the byte after its whole part, in both 16-bit halves
// of its lane.
__attribute__((target("avx2"))) inline __m256i weights_of(__m256i positions) {
  const __m256i second_byte = _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1,  //
                                               1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1);
  return _mm256_shuffle_epi8(positions, second_byte);
}

// The byte offsets of samples' top left pixels at (us, vs).
__attribute__((target("avx2"))) inline void offsets_at(__m256i us, __m256i vs, __m256i stride, std::int32_t* at) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), stride),
                                                                       _mm256_slli_epi32(_mm256_srai_epi32(us, 16), 2)));
}

// Bilinear blends of the pixels of samples whose channels are a to a
// 16-bit lane: a and b above, c and d below, across by tx and down by ty.
__attribute__((target("avx2"))) inline __m256i blended(__m256i a, __m256i b, __m256i c, __m256i d, __m256i tx, __m256i ty) {
  return blend_lanes(blend_lanes(a, b, tx), blend_lanes(c, d, tx), ty);
}

// Eight samples a pass, one to a 32-bit lane. Each pixel is split into its
// blue and red channels and its green and alpha ones, a channel to a 16-bit
// lane, by a mask and a shift; the four pixels of every sample are read as
// two 8-byte pairs.
__attribute__((target("avx2"))) int sample_eight_at_a_time(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
  __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
  const __m256i step_u = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(du)));
  const __m256i step_v = _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(dv)));
  const __m256i stride = _mm256_set1_epi32(src.stride), low_bytes = _mm256_set1_epi32(0x00FF00FF);
  const unsigned char* const top = src.data;
  const unsigned char* const bottom = src.data + src.stride;
  // Each pass's offsets are worked out while the pass before it blends, so
  // that its reads need not wait for them.
  std::int32_t at[8];
  offsets_at(us, vs, stride, at);
  int i = 0;
  for (; i + 8 <= count; i += 8, us = _mm256_add_epi32(us, step_u), vs = _mm256_add_epi32(vs, step_v)) {
    const __m256i top_first = pairs_at(top, at[0], at[1], at[4], at[5]);
    const __m256i top_second = pairs_at(top, at[2], at[3], at[6], at[7]);
    const __m256i bottom_first = pairs_at(bottom, at[0], at[1], at[4], at[5]);
    const __m256i bottom_second = pairs_at(bottom, at[2], at[3], at[6], at[7]);
    offsets_at(_mm256_add_epi32(us, step_u), _mm256_add_epi32(vs, step_v), stride, at);
    const __m256i p00 = lefts(top_first, top_second), p10 = rights(top_first, top_second);
    const __m256i p01 = lefts(bottom_first, bottom_second), p11 = rights(bottom_first, bottom_second);
    const __m256i tx = weights_of(us), ty = weights_of(vs);
    const __m256i blue_red = blended(_mm256_and_si256(p00, low_bytes), _mm256_and_si256(p10, low_bytes),
                                     _mm256_and_si256(p01, low_bytes), _mm256_and_si256(p11, low_bytes), tx, ty);
    const __m256i green_alpha = blended(_mm256_srli_epi16(p00, 8), _mm256_srli_epi16(p10, 8), _mm256_srli_epi16(p01, 8),
                                        _mm256_srli_epi16(p11, 8), tx, ty);
    const __m256i pixels = _mm256_or_si256(blue_red, _mm256_slli_epi16(green_alpha, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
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
