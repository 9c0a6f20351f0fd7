#include "sampler.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host::sampling {
namespace {

// How far from a sample's position the pixels it reads may lie: a bilinear
// sample reads the four pixels about it, each less than the square root of
// two away, and a little room for the stepping's rounding.
constexpr double REACH = 1.5;
// Narrower rings are not worth cutting a row for.
constexpr double NARROWEST_RING = 12.0;

}  // namespace

std::vector<Ring> uniform_rings(const std::uint32_t* pixels, int width, int height, int stride, double x, double y) {
  // Pixels sorted by their centres' distances into rings a pixel wide, each
  // one colour or mixed; those that reach past the bitmap hold transparency too.
  // A margin round the bitmap is looked at as its own transparent pixels.
  constexpr int MARGIN = 2;
  const double corner_x = std::max(std::abs(x + MARGIN), std::abs(width + MARGIN - x));
  const double corner_y = std::max(std::abs(y + MARGIN), std::abs(height + MARGIN - y));
  const auto count = static_cast<std::size_t>(std::hypot(corner_x, corner_y)) + 2;
  enum : std::uint64_t { EMPTY = 1ull << 32, MIXED = 1ull << 33 };
  std::vector<std::uint64_t> colours(count, EMPTY);
  auto add = [&colours](std::size_t ring, std::uint64_t colour) {
    std::uint64_t& held = colours[ring];
    if (held == EMPTY) held = colour;
    else if (held != colour) held = MIXED;
  };
  for (int row = -MARGIN; row < height + MARGIN; ++row)
    for (int column = -MARGIN; column < width + MARGIN; ++column) {
      const bool inside = row >= 0 && row < height && column >= 0 && column < width;
      const auto ring = static_cast<std::size_t>(std::hypot(column + 0.5 - x, row + 0.5 - y));
      add(ring, inside ? pixels[static_cast<std::ptrdiff_t>(row) * stride + column] : 0);
    }
  // Past the nearest edge of the margin, every ring is partly off the bitmap.
  const double within = std::min({x + MARGIN - 0.5, width + MARGIN - 0.5 - x, y + MARGIN - 0.5, height + MARGIN - 0.5 - y});
  for (std::size_t ring = within > 0 ? static_cast<std::size_t>(within) : 0; ring < count; ++ring) add(ring, 0);

  std::vector<Ring> rings;
  for (std::size_t first = 0; first < count;) {
    std::size_t last = first;
    // Rings holding no pixel centre at all go with those about them.
    while (last + 1 < count && (colours[last + 1] == colours[first] || colours[last + 1] == EMPTY)) ++last;
    // Transparent rings save little: rows are already cut to the box of what
    // the bitmap shows.
    if (colours[first] != MIXED && colours[first] != EMPTY && colours[first] != 0) {
      const double inner = first == 0 ? 0.0 : static_cast<double>(first) + REACH;
      const double outer = static_cast<double>(last + 1) - REACH;
      if (last + 1 < count && outer - inner >= NARROWEST_RING)
        rings.push_back({inner, outer, static_cast<std::uint32_t>(colours[first])});
    }
    first = last + 1;
  }
  // Cutting every row that crosses a ring costs more than it saves unless
  // the rings hold a good part of what the bitmap shows.
  double area = 0;
  for (const Ring& ring : rings) area += 3.14159 * (ring.outer * ring.outer - ring.inner * ring.inner);
  std::size_t shown = 0;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) shown += pixels[static_cast<std::ptrdiff_t>(row) * stride + column] != 0;
  if (4 * area < static_cast<double>(shown)) return {};
  if (rings.size() > MOST_RINGS) {
    auto across = [](const Ring& ring) { return ring.outer - ring.inner; };
    std::sort(rings.begin(), rings.end(), [&](const Ring& a, const Ring& b) { return across(a) > across(b); });
    rings.resize(MOST_RINGS);
    std::sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) { return a.inner < b.inner; });
  }
  return rings;
}


namespace {

// What sampling a box of positions costs, in samples: its own, and for each
// row of the frame it crosses, turned any way, the work of finding where.
constexpr int ROW_COST = 24;

// Positions that can read a pixel that is not transparent, one to a byte,
// over whole parts from -1 to the bitmap's width and height less one.
struct Needed {
  int width, height;  // one more than the bitmap's
  std::vector<unsigned char> at;

  bool operator()(int x, int y) const { return at[static_cast<std::size_t>(y) * width + x] != 0; }
};

std::int64_t cost_of(const Cell& box) {
  if (box.x2 <= box.x1 || box.y2 <= box.y1) return 0;
  const std::int64_t w = box.x2 - box.x1, h = box.y2 - box.y1;
  return w * h + ROW_COST * (w + h);
}

// The smallest box within `box` holding all its needed positions; empty when none.
Cell shrunk(const Needed& needed, Cell box) {
  Cell tight{box.x2, box.y2, box.x1, box.y1};
  for (int y = box.y1; y < box.y2; ++y)
    for (int x = box.x1; x < box.x2; ++x)
      if (needed(x, y)) tight.x1 = std::min(tight.x1, x), tight.x2 = std::max(tight.x2, x + 1), tight.y1 = std::min(tight.y1, y),
                        tight.y2 = std::max(tight.y2, y + 1);
  return tight.x2 > tight.x1 ? tight : Cell{0, 0, 0, 0};
}

// The cut of a tight box across x (or, turned, across y) whose two tight
// halves cost least, and that cost.
struct Cut {
  bool across_x = true;
  int at = 0;
  std::int64_t cost = INT64_MAX;
};

Cut cheapest_cut(const Needed& needed, const Cell& box) {
  Cut best;
  const int w = box.x2 - box.x1, h = box.y2 - box.y1;
  // Each column's first and last needed row, and each row's first and last column.
  std::vector<int> column_first(static_cast<std::size_t>(w), box.y2), column_last(static_cast<std::size_t>(w), box.y1 - 1);
  std::vector<int> row_first(static_cast<std::size_t>(h), box.x2), row_last(static_cast<std::size_t>(h), box.x1 - 1);
  for (int y = box.y1; y < box.y2; ++y)
    for (int x = box.x1; x < box.x2; ++x)
      if (needed(x, y)) {
        const auto c = static_cast<std::size_t>(x - box.x1), r = static_cast<std::size_t>(y - box.y1);
        column_first[c] = std::min(column_first[c], y), column_last[c] = std::max(column_last[c], y);
        row_first[r] = std::min(row_first[r], x), row_last[r] = std::max(row_last[r], x);
      }
  // Along one axis: the tight extent of the lines before and after each cut,
  // across the other from the lines' firsts and lasts.
  auto try_cuts = [&best](bool across_x, int from, const std::vector<int>& firsts, const std::vector<int>& lasts) {
    const int n = static_cast<int>(firsts.size());
    std::vector<Cell> after(static_cast<std::size_t>(n) + 1, Cell{0, 0, 0, 0});
    // Extents as (line from, line to, across from, across to).
    int lo = INT32_MAX, hi = INT32_MIN, line_first = -1, line_last = -1;
    for (int i = n - 1; i >= 0; --i) {
      const auto k = static_cast<std::size_t>(i);
      if (lasts[k] >= firsts[k]) {
        lo = std::min(lo, firsts[k]), hi = std::max(hi, lasts[k] + 1);
        line_first = i;
        if (line_last < 0) line_last = i + 1;
      }
      after[k] = line_first >= 0 ? Cell{line_first, lo, line_last, hi} : Cell{0, 0, 0, 0};
    }
    lo = INT32_MAX, hi = INT32_MIN, line_first = -1, line_last = -1;
    for (int i = 1; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (lasts[k] >= firsts[k]) {
        lo = std::min(lo, firsts[k]), hi = std::max(hi, lasts[k] + 1);
        if (line_first < 0) line_first = i - 1;
        line_last = i;
      }
      const Cell before = line_first >= 0 ? Cell{line_first, lo, line_last, hi} : Cell{0, 0, 0, 0};
      const std::int64_t cost = cost_of(before) + cost_of(after[static_cast<std::size_t>(i)]);
      if (line_first >= 0 && after[static_cast<std::size_t>(i)].x2 > 0 && cost < best.cost) best = {across_x, from + i, cost};
    }
  };
  try_cuts(true, box.x1, column_first, column_last);
  try_cuts(false, box.y1, row_first, row_last);
  return best;
}

}  // namespace

std::vector<Cell> cells_of(const std::uint32_t* pixels, int width, int height, int stride) {
  Needed needed{width + 1, height + 1, {}};
  needed.at.assign(static_cast<std::size_t>(needed.width) * static_cast<std::size_t>(needed.height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<std::ptrdiff_t>(y) * stride + x] != 0)
        // Read by the samples whose whole parts are a pixel less or the same, at
        // positions x and y one further on.
        for (int dy = 0; dy <= 1; ++dy)
          for (int dx = 0; dx <= 1; ++dx) needed.at[static_cast<std::size_t>(y + dy) * needed.width + (x + dx)] = 1;
  const Cell whole = shrunk(needed, {0, 0, needed.width, needed.height});
  if (whole.x2 <= whole.x1) return {};
  // Each box cut in two where that costs less, while there are cells to spare.
  std::vector<Cell> cells, uncut{whole};
  while (!uncut.empty()) {
    const Cell box = uncut.back();
    uncut.pop_back();
    const Cut cut = cells.size() + uncut.size() + 2 <= MOST_CELLS ? cheapest_cut(needed, box) : Cut{};
    if (cut.cost >= cost_of(box)) {
      cells.push_back(box);
      continue;
    }
    Cell before = box, after = box;
    if (cut.across_x)
      before.x2 = after.x1 = cut.at;
    else
      before.y2 = after.y1 = cut.at;
    uncut.push_back(shrunk(needed, before));
    uncut.push_back(shrunk(needed, after));
  }
  std::int64_t cost = 0;
  for (const Cell& cell : cells) cost += cost_of(cell);
  if (cells.size() < 2 || 3 * cost > 2 * cost_of(whole)) return {};
  for (Cell& cell : cells) --cell.x1, --cell.y1, --cell.x2, --cell.y2;
  return cells;
}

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
