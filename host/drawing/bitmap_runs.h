// A colour bitmap as rows of runs: the stretches of each row that are not
// transparent, each all opaque or soft. Laying a bitmap over a frame
// touches its runs alone, and copies the opaque ones.
#pragma once

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host::rendering {

// A stretch of one row of a colour bitmap that is not transparent, and
// whether every pixel of it is opaque; its pixels start at `at` among the
// bitmap's run pixels.
struct Run {
  int y, x1, x2;
  bool opaque;
  std::uint32_t at;
};

// A row's runs together: where they are among the bitmap's runs, the
// columns from the first to the end of the last, the widest gap between
// two of them, and whether every one is opaque; and of those that are not,
// the first's start and the last's end, and those on either side of the gap.
struct RunRow {
  int y, first, last;
  int x1, x2, gap_from, gap_to;
  bool opaque;
  int soft_from, soft_to, soft_to_before_gap, soft_from_after_gap;
};

struct Runs {
  std::vector<Run> runs;
  std::vector<RunRow> rows;
  // The runs' pixels one after another: laying a bitmap reads no more than
  // it lays, where reading its rows would bring all of them into the cache.
  std::vector<std::uint32_t> pixels;
  bool soft = false;  // whether any run is

  // Empties them, keeping their room.
  void clear() { runs.clear(), rows.clear(), pixels.clear(), soft = false; }
};

// The runs of a colour image, found into `found`.
void find_runs(cairo_surface_t* image, Runs& found);

// The columns of a row from its first pixel that is not transparent to
// after its last, four at a time from either end.
inline std::pair<int, int> shown_within(const std::uint32_t* row, int width) {
  int first = 0, last = width;
#if defined(__SSE2__)
  auto clear = [row](int x) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_setzero_si128())) == 0xFFFF;
  };
  while (first + 4 <= last && clear(first)) first += 4;
  while (last - 4 >= first && clear(last - 4)) last -= 4;
#endif
  while (first < last && row[first] == 0) ++first;
  while (last > first && row[last - 1] == 0) --last;
  return {first, last};
}

// The runs from `i` on, before `end`, that lie side by side in one row, their
// pixels packed one after another: the index after them, and whether all
// of them are opaque.
inline std::pair<std::size_t, bool> side_by_side(const std::vector<Run>& runs, std::size_t i, std::size_t end) {
  std::size_t next = i + 1;
  bool opaque = runs[i].opaque;
  for (; next < end && runs[next].y == runs[i].y && runs[next].x1 == runs[next - 1].x2; ++next)
    opaque = opaque && runs[next].opaque;
  return {next, opaque};
}

}  // namespace host::rendering
