// A turned bitmap's rows in device pixels: where it lands, within a box,
// a sprite's window and the clip, each row's stretch to resample and its
// first sample's position, and the stretches a thin bitmap's cells or a
// card's rings of one colour leave to sample.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "bitmap_cache.h"
#include "bitmap_shape.h"
#include "placed_copies.h"
#include "row_limits.h"
#include "sampler.h"

namespace host::rendering {

// The rows are the samplers' work: their words are the renderer's too.
using namespace sampling;

// Where the rows of a turned bitmap cross one of its cells.
struct CellRows {
  Cell cell;
  int first_row, last_row;  // the rows that may cross it
  RowSteps along_u, along_v;
};

// Where a bitmap, turned, lands in device pixels, and how to resample it
// there row by row.
struct TurnedRows {
  Pixels src;
  cairo_matrix_t ctm, from_device;
  int x0 = 0, y0 = 0, width = 0, height = 0;
  bool bilinear = false;
  Fixed step_u = 0, step_v = 0;
  RowSteps along_u, along_v;
  std::span<CellRows> cells;  // none: the bitmap's whole box is sampled
  int spare = 0;              // samples past a row's end its buffer has room for
  std::optional<RingCrossings> rings;  // where the bitmap turns about a point with rings of one colour
  double pivot_x = 0, pivot_y = 0;
  int next_row = 0;
  bool window_within = false;  // all the window shows lies well within the bitmap's box

  // From device pixel (left, top), columns by lines of them.
  TurnedRows(const cairo_matrix_t& user_to_device, const cairo_matrix_t& device_to_source, int left, int top,
             int columns, int lines, bool filtered, const Converted& image)
      : src{reinterpret_cast<const unsigned char*>(image.padded().data()),
            cairo_image_surface_get_width(image.surface) + 2 * PADDING,
            cairo_image_surface_get_height(image.surface) + 2 * PADDING,
            4 * (cairo_image_surface_get_width(image.surface) + 2 * PADDING)},
        ctm(user_to_device),
        from_device(device_to_source),
        x0(left),
        y0(top),
        width(columns),
        height(lines),
        bilinear(filtered),
        step_u(fixed_of(device_to_source.xx)),
        step_v(fixed_of(device_to_source.yx)),
        along_u(image.x1 - 1, image.x2, device_to_source.xx, device_to_source.xy, columns),
        along_v(image.y1 - 1, image.y2, device_to_source.yx, device_to_source.yy, columns) {}

  // A position as the samplers have it, in the bitmap's pixels from the pivot.
  double ring_position(Fixed at, double pivot) const { return at / FIXED_ONE + centre_shift() - pivot; }

  // How far a sample's position lies from its device pixel's centre: the
  // bilinear samplers have pixel centres at whole numbers.
  double centre_shift() const { return bilinear ? 0.5 : 0.0; }

  // Where the row from step `first` crosses rings of one colour, the samples
  // are that colour; the rest are sampled. The row goes to `sampled`.
  // Kept out of line: most bitmaps have no rings, and their rows take the
  // plainer way.
  template <class SampleInto, class Sampled>
  [[gnu::noinline]] void sample_with_rings(int first, int last, Fixed u, Fixed v, SampleInto& sample_into, std::uint32_t* out,
                         Sampled& sampled) const {
    Fill fills[2 * MOST_RINGS];
    const int count = rings->fills(ring_position(u, pivot_x), ring_position(v, pivot_y), last - first, fills);
    // The samplers take eight samples at a time: each stretch sampled is
    // carried on into the fill after it to a multiple of eight, and a fill too
    // short for that is sampled with the rest.
    constexpr int WIDTH = 8;
    int next = first;
    for (int k = 0; k < count; ++k) {
      const int to = first + fills[k].last;
      const int from = std::max(first + fills[k].first, next + (first + fills[k].first - next + WIDTH - 1) / WIDTH * WIDTH);
      if (to - from < WIDTH) continue;
      sample_into(next, from);
      fill_samples(out + from, to - from, fills[k].colour);
      next = to;
    }
    sample_into(next, last);
    sampled(first, last);
  }

  // Where the sampler reads for the centre of device pixel (x, y).
  std::pair<double, double> source_at(int x, int y) const {
    const double dx = x + 0.5, dy = y + 0.5;
    return {from_device.xx * dx + from_device.xy * dy + from_device.x0 - centre_shift(),
            from_device.yx * dx + from_device.yy * dy + from_device.y0 - centre_shift()};
  }

  // Device row y's span of what the window shows, in columns from x0.
  std::pair<int, int> window_span(const Placed& window, int y) const {
    const int window_row = y - window.y;
    const auto span = window_row >= 0 && window_row < static_cast<int>(window.row_spans.size())
                          ? window.row_spans[static_cast<std::size_t>(window_row)]
                          : std::make_pair(0, 0);
    return {std::clamp(span.first + window.x - x0, 0, width), std::clamp(span.second + window.x - x0, 0, width)};
  }

  // Whether the row from column `first` to before `last`, whose column 0
  // reads the bitmap at (u0, v0), lies well within the bitmap's box: its
  // ends decide.
  bool row_lies_within(double u0, double v0, int first, int last) const {
    const int end = last - 1;
    return along_u.holds(u0 + first * from_device.xx) && along_u.holds(u0 + end * from_device.xx) &&
           along_v.holds(v0 + first * from_device.yx) && along_v.holds(v0 + end * from_device.yx);
  }

  // Whether the box of what the window shows, as far as these rows reach,
  // lies well within the bitmap's box: then so does every row's span of it.
  // Positions move along straight lines across the box: its corners decide.
  bool window_lies_within(const Placed& window) {
    const int left = std::max(x0, window.x + window.first_column), right = std::min(x0 + width, window.x + window.last_column);
    const int top = std::max(y0, window.y + window.first_shown), bottom = std::min(y0 + height, window.y + window.last_shown);
    if (left >= right || top >= bottom) return false;
    for (const int x : {left, right - 1})
      for (const int y : {top, bottom - 1}) {
        const auto [u, v] = source_at(x, y);
        if (!along_u.holds(u) || !along_v.holds(v)) return false;
      }
    return true;
  }

  // Works out the next row, within the window's span of it when a window
  // is given, and within the bitmap's cells where it has them: hands each
  // stretch to sample, from step `from` to before `to`, with its first
  // sample's position, to `stretch`, and a row that crosses rings of one
  // colour, whole, with its first position, to `ringed`.
  template <class Stretch, class Ringed>
  [[gnu::always_inline]] void stretches_next(const Placed* window, Stretch stretch, Ringed ringed) {
    const int j = next_row++;
    // Each device pixel samples the source under its centre.
    const auto [u0, v0] = source_at(x0, y0 + j);
    int first = 0, last = width;
    if (window) std::tie(first, last) = window_span(*window, y0 + j);
    // Where the window's span of the row lies well within the bitmap's box,
    // as across most of a compass card, the box's limits need not be found.
    if (window && (window_within || first >= last || row_lies_within(u0, v0, first, last))) {
      along_u.pass(), along_v.pass();
    } else {
      const auto [first_u, last_u] = along_u.next(u0);
      const auto [first_v, last_v] = along_v.next(v0);
      first = std::max({first, first_u, first_v}), last = std::min({last, last_u, last_v});
    }
    // Every row a cell may cross steps its limits on, whether sampled or not.
    struct CellSpan {
      int from, to;
      const Cell* cell;
    };
    CellSpan cell_spans[MOST_CELLS];
    std::size_t crossed = 0;
    for (CellRows& rows : cells) {
      if (j < rows.first_row || j >= rows.last_row) continue;
      auto [from, to] = rows.along_u.next(u0);
      const auto [from_v, to_v] = rows.along_v.next(v0);
      from = std::max(from, from_v), to = std::min(to, to_v);
      if (from < to) cell_spans[crossed++] = {from, to, &rows.cell};
    }
    if (first >= last) return;
    // Every sample's position is stepped on from that of the row's first,
    // as the samplers step.
    const auto [u, v] = fixed_of(u0 + first * from_device.xx, v0 + first * from_device.yx);
    if (cells.empty()) {
      // Positions far out, where the stepping could wrap, are all sampled.
      constexpr double NEAR = 20000;
      if (rings && std::abs(u0 + first * from_device.xx) < NEAR && std::abs(v0 + first * from_device.yx) < NEAR &&
          std::abs(u0 + last * from_device.xx) < NEAR && std::abs(v0 + last * from_device.yx) < NEAR &&
          rings->crossed(ring_position(u, pivot_x), ring_position(v, pivot_y)))
        ringed(first, last, u, v);
      else
        stretch(first, last, u, v);
      return;
    }
    for (const auto& [from, to, cell] : std::span(cell_spans, crossed)) {
      // The limits take a step more each way; the cell holds exactly the
      // samples whose positions' whole parts lie within it.
      auto within = [&](int i) {
        const int whole_u = stepped(u, step_u, i - first) >> 16, whole_v = stepped(v, step_v, i - first) >> 16;
        return whole_u >= cell->x1 && whole_u < cell->x2 && whole_v >= cell->y1 && whole_v < cell->y2;
      };
      int a = std::max(from, first), b = std::min(to, last);
      while (a < b && !within(a)) ++a;
      while (b > a && !within(b - 1)) --b;
      if (a < b) stretch(a, b, stepped(u, step_u, a - first), stepped(v, step_v, a - first));
    }
  }

  // Samples a stretch of a row from step `from` to before `to`, the first
  // sample at (u, v), into out, out[0] being device column x0.
  void sample_stretch(int from, int to, Fixed u, Fixed v, std::uint32_t* out) const {
    // In the padded copy, positions lie a margin further on.
    constexpr Fixed MARGIN = PADDING << 16;
    Fixed su = u + MARGIN, sv = v + MARGIN;
    if (bilinear)
      sample_row_bilinear(src, su, sv, step_u, step_v, out + from, to - from, spare + (width - to));
    else
      for (int i = from; i < to; ++i, su += step_u, sv += step_v) out[i] = sample_nearest(src, su, sv);
  }

  // Samples the next row into out, as stretches_next finds it; hands each
  // stretch sampled, first and last, to `sampled`.
  template <class Sampled>
  [[gnu::always_inline]] void sample_next(const Placed* window, std::uint32_t* out, Sampled sampled) {
    stretches_next(
        window,
        [&](int from, int to, Fixed u, Fixed v) {
          sample_stretch(from, to, u, v, out);
          sampled(from, to);
        },
        [&](int first, int last, Fixed u, Fixed v) {
          auto sample_into = [&](int from, int to) {
            if (from < to)
              sample_stretch(from, to, stepped(u, step_u, from - first), stepped(v, step_v, from - first), out);
          };
          sample_with_rings(first, last, u, v, sample_into, out, sampled);
        });
  }
};

// Where `image`, carried onto the gauge by `to_gauge` and onto the device by
// `ctm`, lands in device pixels (within `within`, a box in gauge pixels,
// the rows where `window` shows, when given, and `clip`), and how to
// resample it there row by row; `cell_rows` holds where the rows cross the
// bitmap's cells. `pivot_x` and `pivot_y` are the point of the image that
// stays where it is however much it turns; `pivot` where the placement last
// turned it. False when nothing of it shows.
bool find_turned_rows(const cairo_matrix_t& ctm, const Bounds& clip, const Converted& image, TurnPivot& pivot,
                      const cairo_matrix_t& to_gauge, double pivot_x, double pivot_y, bool bilinear,
                      const double* within, const Placed* window, std::vector<CellRows>& cell_rows,
                      std::optional<TurnedRows>& rows);

// A stretch of one row of a turned bitmap to sample, with its first
// sample's position in the bitmap's pixels, 16.16 fixed point.
struct RowStretch {
  int y, from, to;
  Fixed u, v;
};

}  // namespace host::rendering
