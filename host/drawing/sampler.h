// The samplers that resample a turned bitmap in device pixels: positions in
// fixed point, bilinear and nearest samples, and whole rows of them several
// at a time.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace host::sampling {

// Positions in 16.16 fixed point, in pixel units of the source; the stepping
// along a row stays within a thousandth of a pixel of the exact position.
using Fixed = std::int32_t;
constexpr double FIXED_ONE = 65536.0;
// Far enough outside any bitmap to read as transparent, within Fixed's range.
constexpr double FIXED_LIMIT = 30000.0;

struct Pixels;
// A sampler taking samples eight at a time along a row: returns how many it took.
using WideSampler = int (*)(const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int);

// Cairo's image backend samples turned bitmaps bilinearly on a slow general
// path (tens of nanoseconds a pixel); these samplers do the same work on
// premultiplied pixels several times faster, without a branch on what the
// pixels hold.
struct Pixels {
  const unsigned char* data;
  int width, height, stride;
  // The same pixels with each row's beside the next row's, as `pair_rows`
  // lays them out, or none: there the four pixels a sample reads are 16
  // bytes in a row.
  const unsigned char* pairs = nullptr;
  int pairs_stride = 0;
  // The eight-at-a-time sampler for these pixels, as `wide_sampler_for`
  // picks it, or none: picked once for a bitmap, it spares each row the
  // choice.
  WideSampler wide = nullptr;

  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::uint32_t p;
    std::memcpy(&p, data + y * stride + 4 * x, sizeof p);
    return p;
  }
};

// A pixel's four channels spread into 16-bit lanes of one word, so that one
// multiplication weighs them all: blue, red, green, alpha from the bottom.
inline std::uint64_t spread(std::uint32_t p) {
  return (p & 0x00FF00FFu) | (static_cast<std::uint64_t>(p & 0xFF00FF00u) << 24);
}

inline std::uint32_t gather(std::uint64_t lanes) {
  return static_cast<std::uint32_t>((lanes & 0x00FF00FFu) | ((lanes >> 24) & 0xFF00FF00u));
}

// Weight t of 256 on b; every lane stays below 0xFF00, so none carries.
inline std::uint64_t blend(std::uint64_t a, std::uint64_t b, std::uint64_t t) {
  return ((a * (256 - t) + b * t) >> 8) & 0x00FF00FF00FF00FFull;
}

inline std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, std::uint32_t tx,
                       std::uint32_t ty) {
  return gather(blend(blend(spread(p00), spread(p10), tx), blend(spread(p01), spread(p11), tx), ty));
}

// (u, v) with pixel centres at whole numbers.
inline std::uint32_t sample_bilinear(const Pixels& src, Fixed u, Fixed v) {
  const int x = u >> 16, y = v >> 16;
  const auto tx = static_cast<std::uint32_t>(u >> 8) & 0xFF, ty = static_cast<std::uint32_t>(v >> 8) & 0xFF;
  if (static_cast<unsigned>(x) < static_cast<unsigned>(src.width - 1) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(src.height - 1)) {
    const unsigned char* row = src.data + y * src.stride + 4 * x;
    std::uint32_t p[4];
    std::memcpy(p, row, 8);
    std::memcpy(p + 2, row + src.stride, 8);
    return bilinear(p[0], p[1], p[2], p[3], tx, ty);
  }
  if (x < -1 || y < -1 || x >= src.width || y >= src.height) return 0;
  return bilinear(src.at(x, y), src.at(x + 1, y), src.at(x, y + 1), src.at(x + 1, y + 1), tx, ty);
}

// Whether all four pixels under (u, v) lie inside the bitmap.
inline bool inside(const Pixels& src, Fixed u, Fixed v) {
  return static_cast<unsigned>(u >> 16) < static_cast<unsigned>(src.width - 1) &&
         static_cast<unsigned>(v >> 16) < static_cast<unsigned>(src.height - 1);
}

// Each pixel of rows 0 to height - 2 of `pixels` followed by the pixel below
// it: 8 bytes a pixel, 8 * width a row.
std::vector<std::uint32_t> pair_rows(const std::uint32_t* pixels, int width, int height);

// The sampler for `src`'s rows that takes eight samples at a time where the
// processor has AVX2 (chosen when the program starts), from (u, v) stepping
// by (du, dv), and returns how many it took, a multiple of eight; one that
// takes none on other processors.
WideSampler wide_sampler_for(const Pixels& src);

// Sample i's position from (u, v), stepping by (du, dv), as the samplers step.
inline Fixed stepped(Fixed start, Fixed step, int i) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(step));
}

// `count` samples of one colour, as a ring of one colour gives them: eight
// at a time in two stores, the last few in stores overlapping those before.
inline void fill_samples(std::uint32_t* out, int count, std::uint32_t colour) {
#if defined(__SSE2__)
  if (count >= 4) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), four);
    }
    if (i + 4 <= count) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four), i += 4;
    if (i < count) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 4), four);
    return;
  }
#endif
  std::fill(out, out + count, colour);
}

// One row of `count` samples from (u, v), stepping by (du, dv); every
// sample's four pixels inside the bitmap. Several at a time in 16-bit lanes,
// with the same arithmetic as `bilinear`, so the pixels are the same. Where
// `out` has room for `spare` more and the samples after the row lie inside
// too, the last few are taken with the eight-at-a-time sampler, some past the
// row's end: cheaper than one or two at a time.
inline void sample_row_inside(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv, std::uint32_t* out, int count,
                              int spare = 0) {
  int wide = count;
  if (count % 8 != 0 && spare >= 7) {
    const int up = (count + 7) / 8 * 8;
    if (inside(src, stepped(u, du, up - 1), stepped(v, dv, up - 1))) wide = up;
  }
  int i = wide >= 8 ? (src.wide ? src.wide : wide_sampler_for(src))(src, u, v, du, dv, out, wide) : 0;
  if (i >= count) return;
  u += i * du, v += i * dv;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
  auto corners = [&src](Fixed pu, Fixed pv, __m128i& top, __m128i& bottom) {
    const unsigned char* at = src.data + (pv >> 16) * src.stride + 4 * (pu >> 16);
    top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + src.stride));
  };
  // A row pair p0 p1 in 16-bit lanes weighed (256 - t) and t, summed: the
  // blend in the low four lanes.
  auto across = [&](__m128i pair, int t) {
    const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - t)), _mm_set1_epi16(static_cast<short>(t)));
    const __m128i weighed = _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), weights);
    return _mm_srli_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), 8);
  };
  for (; i + 2 <= count; i += 2, u += 2 * du, v += 2 * dv) {
    const Fixed u1 = u + du, v1 = v + dv;
    __m128i top0, bottom0, top1, bottom1;
    corners(u, v, top0, bottom0);
    corners(u1, v1, top1, bottom1);
    const int tx0 = (u >> 8) & 0xFF, tx1 = (u1 >> 8) & 0xFF, ty0 = (v >> 8) & 0xFF, ty1 = (v1 >> 8) & 0xFF;
    const __m128i top = _mm_unpacklo_epi64(across(top0, tx0), across(top1, tx1));
    const __m128i bottom = _mm_unpacklo_epi64(across(bottom0, tx0), across(bottom1, tx1));
    const __m128i down = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(ty0)), _mm_set1_epi16(static_cast<short>(ty1)));
    const __m128i blended =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(full, down)), _mm_mullo_epi16(bottom, down)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(blended, zero));
  }
#endif
  for (; i < count; ++i, u += du, v += dv) {
    const unsigned char* at = src.data + (v >> 16) * src.stride + 4 * (u >> 16);
    std::uint32_t p[4];
    std::memcpy(p, at, 8);
    std::memcpy(p + 2, at + src.stride, 8);
    out[i] = bilinear(p[0], p[1], p[2], p[3], static_cast<std::uint32_t>(u >> 8) & 0xFF, static_cast<std::uint32_t>(v >> 8) & 0xFF);
  }
}

// A row of samples: the stretch whose pixels all lie inside the bitmap
// without a test per pixel, the few at its ends with one. `out` may have room
// for `spare` samples more, which may be written over. Kept out of line: the
// rows that need it are few, and the others' path stays short.
[[gnu::noinline]] inline void sample_row_bilinear_at_edges(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count, int spare) {
  int first = 0;
  for (; first < count && !inside(src, stepped(u, du, first), stepped(v, dv, first)); ++first)
    out[first] = sample_bilinear(src, stepped(u, du, first), stepped(v, dv, first));
  int last = count;
  while (last > first && !inside(src, stepped(u, du, last - 1), stepped(v, dv, last - 1))) --last;
  sample_row_inside(src, stepped(u, du, first), stepped(v, dv, first), du, dv, out + first, last - first,
                    spare + (count - last));
  for (int i = last; i < count; ++i) out[i] = sample_bilinear(src, stepped(u, du, i), stepped(v, dv, i));
}

// The same. Most rows of a turned bitmap lie inside it from end to end, up to
// the next multiple of eight samples: those are taken eight at a time in one
// call, without the tests at the ends. So are stretches shorter than eight,
// as across a pointer's thin tail, where the row has room past them: eight
// samples at once cost less than a few tested one by one.
inline void sample_row_bilinear(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv, std::uint32_t* out, int count,
                                int spare = 0) {
  if (src.wide && count > 0 && inside(src, u, v)) {
    // The positions lie on a line: with its ends inside the bitmap, all do.
    const int wide = (count + 7) & ~7;
    if (wide - count <= spare && inside(src, stepped(u, du, wide - 1), stepped(v, dv, wide - 1)) &&
        src.wide(src, u, v, du, dv, out, wide) == wide)
      return;
  }
  sample_row_bilinear_at_edges(src, u, v, du, dv, out, count, spare);
}

// (u, v) with pixel edges at whole numbers.
inline std::uint32_t sample_nearest(const Pixels& src, Fixed u, Fixed v) { return src.at(u >> 16, v >> 16); }

}  // namespace host::sampling
