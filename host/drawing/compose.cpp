#include "compose.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host::compose::detail {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// As multiply_lanes, sixteen lanes at a time.
__attribute__((target("avx2"))) inline __m256i multiply_wide(__m256i x, __m256i a) {
  const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x0080));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

__attribute__((target("avx2"))) inline __m256i alpha_wide(__m256i x) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Eight source pixels, each spread into 16-bit lanes as low (pixels 0, 1, 4,
// 5) and high (2, 3, 6, 7), over eight below. A transparent source leaves
// what is below as it is and an opaque one replaces it, as `over` does.
__attribute__((target("avx2"))) inline __m256i over_wide(__m256i low, __m256i high, __m256i below) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(0x00FF);
  const __m256i under_low = multiply_wide(_mm256_unpacklo_epi8(below, zero), _mm256_sub_epi16(full, alpha_wide(low)));
  const __m256i under_high = multiply_wide(_mm256_unpackhi_epi8(below, zero), _mm256_sub_epi16(full, alpha_wide(high)));
  return _mm256_adds_epu8(_mm256_packus_epi16(low, high), _mm256_packus_epi16(under_low, under_high));
}

// Eight source pixels laid at `at` over the eight at `below`; where those
// are another image's, the pixels a transparent source leaves are copied
// from it.
template <bool ELSEWHERE>
__attribute__((target("avx2"))) inline void over_eight(__m256i* at, __m256i s, const __m256i* below) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // What is below is read only where it shows: an opaque source's pixels
  // are laid without it, which spares reading another image's rows.
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque)) == -1) {
    _mm256_storeu_si256(at, s);
    return;
  }
  const __m256i d = _mm256_loadu_si256(below);
  if (_mm256_testz_si256(s, s)) {
    if (ELSEWHERE) _mm256_storeu_si256(at, d);
    return;
  }
  _mm256_storeu_si256(at, over_wide(_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), d));
}

// The same through eight coverages.
template <bool ELSEWHERE>
__attribute__((target("avx2"))) inline void over_eight_masked(__m256i* at, __m256i s, long long coverage, const __m256i* below) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // Each pixel's coverage in all four of its bytes.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                          4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  if (coverage == 0) {
    if (ELSEWHERE) _mm256_storeu_si256(at, _mm256_loadu_si256(below));
    return;
  }
  // Fully covered, unlike over_eight, without a test for a transparent
  // source: through a window that is rare, and the test cost more than it
  // saved (a few per cent at twice the size); blended, it leaves what is below.
  if (coverage == -1) {
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque)) == -1) {
      _mm256_storeu_si256(at, s);
      return;
    }
    _mm256_storeu_si256(at, over_wide(_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), _mm256_loadu_si256(below)));
    return;
  }
  // The low four coverages in the low half, the high four in the high one.
  const __m256i m =
      _mm256_shuffle_epi8(_mm256_permute4x64_epi64(_mm256_castsi128_si256(_mm_cvtsi64_si128(coverage)), 0x00), spread);
  const __m256i low = multiply_wide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(m, zero));
  const __m256i high = multiply_wide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(m, zero));
  _mm256_storeu_si256(at, over_wide(low, high, _mm256_loadu_si256(below)));
}

// A row of eight or more, eight at a time. The last few are laid as the
// last eight, over pixels already laid: over what was below them before
// (read before anything was laid), so that those come out the same.
template <bool ELSEWHERE>
__attribute__((target("avx2"))) int over_row_eight_at_a_time(std::uint32_t* row, const std::uint32_t* source, int count,
                                                             const std::uint32_t* below) {
  const int last = count - 8;
  const __m256i last_below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + last));
  int i = 0;
  for (; i + 8 <= count; i += 8)
    over_eight<ELSEWHERE>(reinterpret_cast<__m256i*>(row + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)),
                          reinterpret_cast<const __m256i*>(below + i));
  if (i < count)
    over_eight<ELSEWHERE>(reinterpret_cast<__m256i*>(row + last),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + last)), &last_below);
  return count;
}

template <bool ELSEWHERE>
__attribute__((target("avx2"))) int over_row_masked_eight_at_a_time(std::uint32_t* row, const std::uint32_t* source,
                                                                    const unsigned char* mask, int count,
                                                                    const std::uint32_t* below) {
  auto coverage_at = [mask](int i) {
    long long coverage;
    std::memcpy(&coverage, mask + i, sizeof coverage);
    return coverage;
  };
  const int last = count - 8;
  const __m256i last_below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + last));
  int i = 0;
  for (; i + 8 <= count; i += 8)
    over_eight_masked<ELSEWHERE>(reinterpret_cast<__m256i*>(row + i),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), coverage_at(i),
                                 reinterpret_cast<const __m256i*>(below + i));
  if (i < count)
    over_eight_masked<ELSEWHERE>(reinterpret_cast<__m256i*>(row + last),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + last)), coverage_at(last),
                                 &last_below);
  return count;
}

const bool WIDE = __builtin_cpu_supports("avx2");

}  // namespace

int over_row_wide(std::uint32_t* row, const std::uint32_t* source, int count, const std::uint32_t* below) {
  if (!WIDE) return 0;
  return below == row ? over_row_eight_at_a_time<false>(row, source, count, below)
                      : over_row_eight_at_a_time<true>(row, source, count, below);
}

int over_row_masked_wide(std::uint32_t* row, const std::uint32_t* source, const unsigned char* mask, int count,
                         const std::uint32_t* below) {
  if (!WIDE) return 0;
  return below == row ? over_row_masked_eight_at_a_time<false>(row, source, mask, count, below)
                      : over_row_masked_eight_at_a_time<true>(row, source, mask, count, below);
}

#else

int over_row_wide(std::uint32_t*, const std::uint32_t*, int, const std::uint32_t*) { return 0; }
int over_row_masked_wide(std::uint32_t*, const std::uint32_t*, const unsigned char*, int, const std::uint32_t*) {
  return 0;
}

#endif

}  // namespace host::compose::detail
