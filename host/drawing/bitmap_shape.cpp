#include "bitmap_shape.h"

#include <cstddef>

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

}  // namespace host::sampling
