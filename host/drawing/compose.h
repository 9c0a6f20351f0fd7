// Rows of premultiplied pixels laid over a frame's own pixels, with the
// rounding of cairo's image compositing (pixman's OVER, through an 8-bit
// mask or without), so that what is drawn straight into a frame matches,
// byte for byte, what cairo draws from the same pixels.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace host::compose {

// x * a / 255 in each channel, rounded as pixman rounds it.
inline std::uint32_t multiply(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Channel by channel, held at 255.
inline std::uint32_t add_saturated(std::uint32_t x, std::uint32_t y) {
  std::uint32_t rb = (x & 0x00FF00FFu) + (y & 0x00FF00FFu);
  rb = (rb | (0x01000100u - ((rb >> 8) & 0x00010001u))) & 0x00FF00FFu;
  std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) + ((y >> 8) & 0x00FF00FFu);
  ag = (ag | (0x01000100u - ((ag >> 8) & 0x00010001u))) & 0x00FF00FFu;
  return rb | ag << 8;
}

inline std::uint32_t over(std::uint32_t source, std::uint32_t below) {
  if (source == 0) return below;
  const std::uint32_t uncovered = 255 - (source >> 24);
  return uncovered == 0 ? source : add_saturated(source, multiply(below, uncovered));
}

namespace detail {

// Eight pixels at a time where the processor has AVX2 (chosen when the
// program starts), a row of eight or more, the last few as its last eight:
// returns how many it laid, all of them, none on other processors.
// `below` is what they are laid over: `row` itself, or another image's pixels.
int over_row_wide(std::uint32_t* row, const std::uint32_t* source, int count, const std::uint32_t* below);
int over_row_masked_wide(std::uint32_t* row, const std::uint32_t* source, const unsigned char* mask, int count,
                         const std::uint32_t* below);

}  // namespace detail

#if defined(__SSE2__)

namespace detail {

// Two pixels in 16-bit lanes times weights in 16-bit lanes, over 255.
inline __m128i multiply_lanes(__m128i x, __m128i a) {
  const __m128i t = _mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x0080));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}

// Each pixel's alpha spread over its four lanes.
inline __m128i alpha_lanes(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Four source pixels (two pairs in 16-bit lanes) over four below.
inline __m128i over_lanes(__m128i source_low, __m128i source_high, __m128i below) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(0x00FF);
  const __m128i low = multiply_lanes(_mm_unpacklo_epi8(below, zero), _mm_sub_epi16(full, alpha_lanes(source_low)));
  const __m128i high = multiply_lanes(_mm_unpackhi_epi8(below, zero), _mm_sub_epi16(full, alpha_lanes(source_high)));
  return _mm_adds_epu8(_mm_packus_epi16(source_low, source_high), _mm_packus_epi16(low, high));
}

}  // namespace detail

#endif

// row[i] = source[i] over row[i].
inline void over_row(std::uint32_t* row, const std::uint32_t* source, int count) {
  int i = count >= 8 ? detail::over_row_wide(row, source, count, row) : 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    auto* at = reinterpret_cast<__m128i*>(row + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
      _mm_storeu_si128(at, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(at);
    _mm_storeu_si128(at, detail::over_lanes(_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero), d));
  }
#endif
  for (; i < count; ++i) row[i] = over(source[i], row[i]);
}

// row[i] = (source[i] through coverage mask[i]) over row[i].
inline void over_row_masked(std::uint32_t* row, const std::uint32_t* source, const unsigned char* mask, int count) {
  int i = count >= 8 ? detail::over_row_masked_wide(row, source, mask, count, row) : 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    std::uint32_t coverage;
    std::memcpy(&coverage, mask + i, sizeof coverage);
    if (coverage == 0) continue;
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    auto* at = reinterpret_cast<__m128i*>(row + i);
    if (coverage == 0xFFFFFFFFu) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
        _mm_storeu_si128(at, s);
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
      _mm_storeu_si128(at, detail::over_lanes(_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero), _mm_loadu_si128(at)));
      continue;
    }
    const __m128i d = _mm_loadu_si128(at);
    // Each pixel's coverage spread over its four channels' lanes.
    const __m128i m = _mm_cvtsi32_si128(static_cast<int>(coverage));
    const __m128i spread = _mm_unpacklo_epi16(_mm_unpacklo_epi8(m, m), _mm_unpacklo_epi8(m, m));
    const __m128i low = detail::multiply_lanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(spread, zero));
    const __m128i high = detail::multiply_lanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(spread, zero));
    _mm_storeu_si128(at, detail::over_lanes(low, high, d));
  }
#endif
  for (; i < count; ++i)
    if (mask[i]) row[i] = over(mask[i] == 0xFF ? source[i] : multiply(source[i], mask[i]), row[i]);
}

// row[i] = source[i] over below[i], and the same through coverage mask[i]:
// laid over another image's pixels, such as the base layer a frame is
// restored from.
inline void over_row_from(std::uint32_t* row, const std::uint32_t* source, const std::uint32_t* below, int count) {
  int i = count >= 8 ? detail::over_row_wide(row, source, count, below) : 0;
  for (; i < count; ++i) row[i] = over(source[i], below[i]);
}

inline void over_row_masked_from(std::uint32_t* row, const std::uint32_t* source, const unsigned char* mask,
                                 const std::uint32_t* below, int count) {
  int i = count >= 8 ? detail::over_row_masked_wide(row, source, mask, count, below) : 0;
  for (; i < count; ++i)
    row[i] = mask[i] ? over(mask[i] == 0xFF ? source[i] : multiply(source[i], mask[i]), below[i]) : below[i];
}

}  // namespace host::compose
