#include "sampler.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host::sampling {

std::vector<std::uint32_t> pair_rows(const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height < 2) return {};
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::uint32_t> pairs(2 * w * static_cast<std::size_t>(height - 1));
  for (std::size_t y = 0; y + 1 < static_cast<std::size_t>(height); ++y)
    for (std::size_t x = 0; x < w; ++x) {
      pairs[2 * (y * w + x)] = pixels[y * w + x];
      pairs[2 * (y * w + x) + 1] = pixels[(y + 1) * w + x];
    }
  return pairs;
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

// (a * (256 - t) + b * t) >> 8 in each 16-bit lane, as `blend` does, given
// t * 128: that is a + floor((b - a) * t / 256), and the high half of
// 2 (b - a) times 128 t, both within a signed 16-bit lane, is that floor.
// No shifts: on some processors one unit alone shifts vector lanes.
__attribute__((target("avx2"))) inline __m256i blend_lanes(__m256i a, __m256i b, __m256i t128) {
  const __m256i apart = _mm256_sub_epi16(b, a);
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(apart, apart), t128));
}

// The pairs at four byte offsets, one to a 64-bit lane: two to each half,
// the low 8 bytes read and the high 8 bytes read in after them.
__attribute__((target("avx2"))) inline __m256i pairs_at(const unsigned char* base, std::int32_t a, std::int32_t b,
                                                        std::int32_t c, std::int32_t d) {
  auto two = [base](std::int32_t low, std::int32_t high) __attribute__((always_inline)) {
    const __m128d first = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + low)));
    return _mm_castpd_si128(_mm_loadh_pd(first, reinterpret_cast<const double*>(base + high)));
  };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(two(a, b)), two(c, d), 1);
}

// The left and right pixels of the pairs of samples 0, 1, 4, 5 (first) and
// 2, 3, 6, 7 (second), in the samples' order.
__attribute__((target("avx2"))) inline __m256i lefts(__m256i first, __m256i second) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), 0x88));
}
__attribute__((target("avx2"))) inline __m256i rights(__m256i first, __m256i second) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), 0xDD));
}

// A position's weight, the byte after its whole part, times 128 in both
// 16-bit halves of its lane.
__attribute__((target("avx2"))) inline __m256i weights_of(__m256i positions) {
  const __m256i second_byte_high = _mm256_setr_epi8(-1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13,  //
                                                    -1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13);
  return _mm256_srli_epi16(_mm256_shuffle_epi8(positions, second_byte_high), 1);
}

// Eight positions from `start`, stepping by `step`, one to a 32-bit lane.
__attribute__((target("avx2"))) inline __m256i eight_from(Fixed start, Fixed step) {
  return _mm256_add_epi32(_mm256_set1_epi32(start),
                          _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
}

// What eight steps add, in every lane.
__attribute__((target("avx2"))) inline __m256i eight_steps(Fixed step) {
  return _mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(step)));
}

// The byte offsets of samples' top left pixels at (us, vs), in rows
// `stride` bytes apart of pixels `pixel` bytes each, both given in the high
// 16-bit half of every lane, the low half naught: one multiplication of
// 16-bit halves, summed in pairs, takes each position's whole part, its high
// half, times its step. Whole parts and strides are below 32768.
__attribute__((target("avx2"))) inline void offsets_at(__m256i us, __m256i vs, __m256i stride, __m256i pixel,
                                                       std::int32_t* at) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_madd_epi16(vs, stride), _mm256_madd_epi16(us, pixel)));
}

// A step in bytes in the high 16-bit half of every lane.
__attribute__((target("avx2"))) inline __m256i high_halves(int bytes) { return _mm256_set1_epi32(bytes << 16); }

// Bilinear blends of the pixels of samples whose channels are a to a
// 16-bit lane: a and b above, c and d below, across by tx and down by ty.
__attribute__((target("avx2"))) inline __m256i blended(__m256i a, __m256i b, __m256i c, __m256i d, __m256i tx, __m256i ty) {
  return blend_lanes(blend_lanes(a, b, tx), blend_lanes(c, d, tx), ty);
}

// Eight samples at (us, vs) from their four pixels, one sample to a 32-bit
// lane: top left, top right, bottom left, bottom right. Each pixel is split
// into its blue and red channels and its green and alpha ones, a channel to
// a 16-bit lane, by a mask and a shift.
__attribute__((target("avx2"))) inline __m256i samples_of(__m256i p00, __m256i p10, __m256i p01, __m256i p11, __m256i us,
                                                          __m256i vs) {
  const __m256i low_bytes = _mm256_set1_epi32(0x00FF00FF);
  const __m256i tx = weights_of(us), ty = weights_of(vs);
  const __m256i blue_red = blended(_mm256_and_si256(p00, low_bytes), _mm256_and_si256(p10, low_bytes),
                                   _mm256_and_si256(p01, low_bytes), _mm256_and_si256(p11, low_bytes), tx, ty);
  const __m256i green_alpha = blended(_mm256_srli_epi16(p00, 8), _mm256_srli_epi16(p10, 8), _mm256_srli_epi16(p01, 8),
                                      _mm256_srli_epi16(p11, 8), tx, ty);
  return _mm256_or_si256(blue_red, _mm256_slli_epi16(green_alpha, 8));
}

// The four pixels of each of eight samples whose top left pixels lie at
// byte offsets `at`, read as two 8-byte pairs: the top pairs of samples 0,
// 1, 4, 5 and 2, 3, 6, 7, then the bottom ones.
struct EightPairs {
  __m256i top_first, top_second, bottom_first, bottom_second;
};
__attribute__((target("avx2"))) inline EightPairs eight_pairs(const unsigned char* top, const unsigned char* bottom,
                                                              const std::int32_t* at) {
  return {pairs_at(top, at[0], at[1], at[4], at[5]), pairs_at(top, at[2], at[3], at[6], at[7]),
          pairs_at(bottom, at[0], at[1], at[4], at[5]), pairs_at(bottom, at[2], at[3], at[6], at[7])};
}

// Those eight samples at (us, vs).
__attribute__((target("avx2"))) inline __m256i samples_of(const EightPairs& read, __m256i us, __m256i vs) {
  return samples_of(lefts(read.top_first, read.top_second), rights(read.top_first, read.top_second),
                    lefts(read.bottom_first, read.bottom_second), rights(read.bottom_first, read.bottom_second), us, vs);
}

// Eight samples at a time, one to a 32-bit lane, sixteen a pass: two groups
// of reads in flight together keep the processor busier than one.
__attribute__((target("avx2"))) int sample_eight_at_a_time(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count) {
  __m256i us = eight_from(u, du), vs = eight_from(v, dv);
  const __m256i step_u = eight_steps(du), step_v = eight_steps(dv), stride = high_halves(src.stride), pixel = high_halves(4);
  const unsigned char* const top = src.data;
  const unsigned char* const bottom = src.data + src.stride;
  // Each pass's offsets are worked out while the pass before it blends, so
  // that its reads need not wait for them.
  std::int32_t at[16];
  offsets_at(us, vs, stride, pixel, at);
  offsets_at(_mm256_add_epi32(us, step_u), _mm256_add_epi32(vs, step_v), stride, pixel, at + 8);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const EightPairs first = eight_pairs(top, bottom, at), second = eight_pairs(top, bottom, at + 8);
    const __m256i us_second = _mm256_add_epi32(us, step_u), vs_second = _mm256_add_epi32(vs, step_v);
    const __m256i us_next = _mm256_add_epi32(us_second, step_u), vs_next = _mm256_add_epi32(vs_second, step_v);
    offsets_at(us_next, vs_next, stride, pixel, at);
    offsets_at(_mm256_add_epi32(us_next, step_u), _mm256_add_epi32(vs_next, step_v), stride, pixel, at + 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), samples_of(first, us, vs));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), samples_of(second, us_second, vs_second));
    us = us_next, vs = vs_next;
  }
  if (i + 8 <= count) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), samples_of(eight_pairs(top, bottom, at), us, vs));
    i += 8;
  }
  return i;
}

// Two samples' four pixels each, from byte offsets `low` and `high`: a
// register's low and high halves.
__attribute__((target("avx2"))) inline __m256i corners(const unsigned char* pairs, std::int32_t low, std::int32_t high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + high)), 1);
}

// The same from rows laid out in pairs: each sample's four pixels are one
// 16-byte read, the top left, the one below it, the top right and the one
// below that. Samples 0 to 3 are read into the low halves of four registers
// and 4 to 7 into their high halves, so that swapping 32-bit lanes across
// them brings each corner's pixels of samples 0 to 7 in order into one.
__attribute__((target("avx2"))) int sample_eight_paired(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                        std::uint32_t* out, int count) {
  __m256i us = eight_from(u, du), vs = eight_from(v, dv);
  const __m256i step_u = eight_steps(du), step_v = eight_steps(dv), stride = high_halves(src.pairs_stride), pixel = high_halves(8);
  const unsigned char* const pairs = src.pairs;
  std::int32_t at[8];
  offsets_at(us, vs, stride, pixel, at);
  int i = 0;
  for (; i + 8 <= count; i += 8, us = _mm256_add_epi32(us, step_u), vs = _mm256_add_epi32(vs, step_v)) {
    const __m256i r0 = corners(pairs, at[0], at[4]), r1 = corners(pairs, at[1], at[5]);
    const __m256i r2 = corners(pairs, at[2], at[6]), r3 = corners(pairs, at[3], at[7]);
    offsets_at(_mm256_add_epi32(us, step_u), _mm256_add_epi32(vs, step_v), stride, pixel, at);
    const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);
    const __m256i t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);
    const __m256i p00 = _mm256_unpacklo_epi64(t0, t2), p01 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i p10 = _mm256_unpacklo_epi64(t1, t3), p11 = _mm256_unpackhi_epi64(t1, t3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), samples_of(p00, p10, p01, p11, us, vs));
  }
  return i;
}

int sample_none(const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int) { return 0; }

const WideSampler WIDE_SAMPLER = __builtin_cpu_supports("avx2") ? sample_eight_at_a_time : sample_none;

}  // namespace

WideSampler wide_sampler_for(const Pixels& src) {
  // The kernels work out offsets in 16-bit halves: rows of 32 KiB or more
  // are left to the other samplers.
  constexpr int WIDEST_ROW = 32768;
  if (src.stride >= WIDEST_ROW || src.height >= WIDEST_ROW) return sample_none;
  if (src.pairs && src.pairs_stride < WIDEST_ROW && WIDE_SAMPLER != sample_none) return sample_eight_paired;
  return WIDE_SAMPLER;
}

#else

WideSampler wide_sampler_for(const Pixels&) {
  return [](const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int) { return 0; };
}

#endif

}  // namespace host::sampling
