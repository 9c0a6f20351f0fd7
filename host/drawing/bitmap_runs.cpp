#include "bitmap_runs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::rendering {

namespace {

// An opaque stretch shorter than this within a run is blended with the rest
// of it: the few pixels of a scaled bitmap's soft edges cost less blended
// together than copied apart.
constexpr int LONGEST_BLENDED = 32;

// A row's pixels as bits, 64 to a word: whether each shows (is not
// transparent) and whether it is opaque. Finding a row's runs from them
// takes a few steps a word, where testing pixel by pixel took several a pixel.
class RowBits {
 public:
  void of(const std::uint32_t* row, int width) {
    const std::size_t words = (static_cast<std::size_t>(width) + 63) / 64;
    shown_.assign(words, 0), opaque_.assign(words, 0);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Sixteen pixels' tests packed down to a byte each, and their top bits
    // taken together.
    auto sixteen = [&](auto test) {
      auto at = [&](int i) { return test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4 * i))); };
      const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(at(0), at(1)), _mm_packs_epi32(at(2), at(3)));
      return static_cast<std::uint64_t>(_mm_movemask_epi8(bytes));
    };
    for (; x + 16 <= width; x += 16) {
      const std::uint64_t clear = sixteen([&](__m128i p) { return _mm_cmpeq_epi32(p, zero); });
      const std::uint64_t full = sixteen([&](__m128i p) { return _mm_cmpeq_epi32(_mm_and_si128(p, alpha), alpha); });
      shown_[static_cast<std::size_t>(x) / 64] |= (~clear & 0xFFFF) << (x % 64);
      opaque_[static_cast<std::size_t>(x) / 64] |= full << (x % 64);
    }
#endif
    for (; x < width; ++x) {
      shown_[static_cast<std::size_t>(x) / 64] |= static_cast<std::uint64_t>(row[x] != 0) << (x % 64);
      opaque_[static_cast<std::size_t>(x) / 64] |= static_cast<std::uint64_t>(row[x] >> 24 == 0xFF) << (x % 64);
    }
  }
  // The first column from `from` to before `end` that shows, or that does
  // not; `end` where there is none.
  int next_shown(int from, int end) const { return next(shown_, true, from, end); }
  int next_clear(int from, int end) const { return next(shown_, false, from, end); }
  int next_opaque(int from, int end) const { return next(opaque_, true, from, end); }
  int next_not_opaque(int from, int end) const { return next(opaque_, false, from, end); }

 private:
  static int next(const std::vector<std::uint64_t>& bits, bool set, int from, int end) {
    while (from < end) {
      std::uint64_t word = bits[static_cast<std::size_t>(from) / 64];
      if (!set) word = ~word;
      word &= ~std::uint64_t{0} << (from % 64);
      if (word) return std::min(end, from - from % 64 + std::countr_zero(word));
      from += 64 - from % 64;
    }
    return end;
  }
  std::vector<std::uint64_t> shown_, opaque_;
};

// A colour bitmap's rows as runs of pixels that are not transparent, each
// all opaque or not: what laying it over a frame has to touch.
// Returns whether any run is soft.
bool runs_of(cairo_surface_t* image, std::vector<Run>& runs, std::vector<RunRow>& rows, std::vector<std::uint32_t>& pixels) {
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  runs.clear(), pixels.clear();
  RowBits bits;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    auto add = [&](int x1, int x2, bool opaque) {
      runs.push_back({y, x1, x2, opaque, static_cast<std::uint32_t>(pixels.size())});
      pixels.insert(pixels.end(), row + x1, row + x2);
    };
    bits.of(row, width);
    for (int x = bits.next_shown(0, width); x < width;) {
      // A stretch not transparent, cut where it holds a long opaque part.
      const int end = bits.next_clear(x, width);
      int blended_from = x;
      for (int i = bits.next_opaque(x, end); i < end;) {
        const int j = bits.next_not_opaque(i, end);
        if (j - i >= LONGEST_BLENDED || (i == x && j == end)) {
          if (blended_from < i) add(blended_from, i, false);
          add(i, j, true);
          blended_from = j;
        }
        i = bits.next_opaque(j, end);
      }
      if (blended_from < end) add(blended_from, end, false);
      x = bits.next_shown(end, width);
    }
  }
  rows.clear();
  for (std::size_t i = 0; i < runs.size();) {
    RunRow row{runs[i].y, static_cast<int>(i), static_cast<int>(i), runs[i].x1, runs[i].x2, 0, 0, true, 0, 0, 0, 0};
    for (; i < runs.size() && runs[i].y == row.y; ++i) {
      if (runs[i].x1 - row.x2 > row.gap_to - row.gap_from) row.gap_from = row.x2, row.gap_to = runs[i].x1;
      row.x2 = runs[i].x2, row.opaque = row.opaque && runs[i].opaque;
    }
    row.last = static_cast<int>(i);
    // Columns past the row's ends where no soft run lies on that side.
    row.soft_from = row.x2, row.soft_to = row.x1;
    row.soft_to_before_gap = row.x1, row.soft_from_after_gap = row.x2;
    for (int k = row.first; k < row.last; ++k) {
      const auto& run = runs[static_cast<std::size_t>(k)];
      if (run.opaque) continue;
      row.soft_from = std::min(row.soft_from, run.x1), row.soft_to = std::max(row.soft_to, run.x2);
      if (run.x2 <= row.gap_from) row.soft_to_before_gap = std::max(row.soft_to_before_gap, run.x2);
      else row.soft_from_after_gap = std::min(row.soft_from_after_gap, run.x1);
    }
    rows.push_back(row);
  }
  return std::any_of(rows.begin(), rows.end(), [](const RunRow& row) { return !row.opaque; });
}

}  // namespace

void find_runs(cairo_surface_t* image, Runs& found) {
  found.soft = runs_of(image, found.runs, found.rows, found.pixels);
}

}  // namespace host::rendering
