#include "frame_target.h"

#include <algorithm>
#include <cstring>

#include "compose.h"

namespace host::rendering {

void FrameTarget::lay_turned(TurnedRows& rows, const Placed* window) {
  // Each stretch is laid before the next is sampled: samples past its end may
  // be written over, and a row's end has room for a few.
  constexpr int SPARE = 8;
  if (room_.samples.size() < static_cast<std::size_t>(rows.width + SPARE))
    room_.samples.resize(static_cast<std::size_t>(rows.width + SPARE));
  rows.spare = SPARE;
  const unsigned char* coverage = window ? cairo_image_surface_get_data(window->surface) : nullptr;
  const int coverage_stride = window ? cairo_image_surface_get_stride(window->surface) : 0;
  rows.window_within = window && rows.window_lies_within(*window);
  // In line in each row loop: a call a row costs about as much as its laying.
  auto lay = [&](int y, int first, int last) __attribute__((always_inline)) {
    auto* row = reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_) + rows.x0;
    const int x = rows.x0 + first, end = rows.x0 + last;
    const unsigned char* mask =
        window && !window->row_open[static_cast<std::size_t>(y - window->y)]
            ? coverage + static_cast<std::ptrdiff_t>(y - window->y) * coverage_stride + (x - window->x)
            : nullptr;
    std::pair<int, int> none{0, 0};
    auto& unrestored = restore_pending_ ? (*unrestored_)[static_cast<std::size_t>(y)] : none;
    if (unrestored.first < unrestored.second) {
      // The first stretch of a row still to be restored is laid over the
      // base layer's pixels, and only the rest of the row restored.
      if (unrestored.first < x) restore(y, unrestored.first, std::min(unrestored.second, x));
      if (end < unrestored.second) restore(y, std::max(unrestored.first, end), unrestored.second);
      unrestored = {0, 0};
      const auto* base = reinterpret_cast<const std::uint32_t*>(base_ + static_cast<std::ptrdiff_t>(y) * stride_);
      if (mask)
        compose::over_row_masked_from(row + first, room_.samples.data() + first, mask, base + x, last - first);
      else
        compose::over_row_from(row + first, room_.samples.data() + first, base + x, last - first);
    } else if (mask) {
      compose::over_row_masked(row + first, room_.samples.data() + first, mask, last - first);
    } else {
      compose::over_row(row + first, room_.samples.data() + first, last - first);
    }
    record_.touch(y, x, end);
  };
  // Every row's stretches and their first positions are worked out before
  // any is sampled: worked out between one row's sampling and the next's,
  // each row's sampling had to wait for them.
  room_.row_stretches.clear();
  if (window && rows.cells.empty() && !rows.rings && rows.bilinear && rows.src.wide) {
    // A window lying well within a plain bitmap, as a ball's within its sky
    // and ground: each row is the window's span of it, sampled whole.
    // Elsewhere, so is a row whose span's ends lie well within the bitmap, as
    // across most of a turned card; the others end where the bitmap does.
    // Samples step on from a row's first: a row that started elsewhere, even
    // on a transparent sample, would round some of them apart.
    for (int y = rows.y0; y < rows.y0 + rows.height; ++y) {
      auto [first, last] = rows.window_span(*window, y);
      if (first >= last) continue;
      const auto [u0, v0] = rows.source_at(rows.x0, y);
      if (!rows.window_within && !rows.row_lies_within(u0, v0, first, last)) {
        const auto [first_u, last_u] = rows.along_u.limits(u0);
        const auto [first_v, last_v] = rows.along_v.limits(v0);
        first = std::max({first, first_u, first_v}), last = std::min({last, last_u, last_v});
        if (first >= last) continue;
      }
      const auto [u, v] = fixed_of(u0 + first * rows.from_device.xx, v0 + first * rows.from_device.yx);
      room_.row_stretches.push_back({y, first, last, u, v});
    }
  } else if (!rows.rings) {
    for (int y = rows.y0; y < rows.y0 + rows.height; ++y)
      rows.stretches_next(
          window,
          [&](int from, int to, Fixed u, Fixed v) {
            room_.row_stretches.push_back({y, from, to, u, v});
          },
          [](int, int, Fixed, Fixed) {});
  } else {
    // Rows crossing rings of one colour are sampled in pieces about them.
    for (int j = 0; j < rows.height; ++j) {
      const int y = rows.y0 + j;
      rows.sample_next(window, room_.samples.data(), [&](int first, int last) { lay(y, first, last); });
    }
    return;
  }
  for (const RowStretch& stretch : room_.row_stretches) {
    rows.sample_stretch(stretch.from, stretch.to, stretch.u, stretch.v, room_.samples.data());
    lay(stretch.y, stretch.from, stretch.to);
  }
}

void FrameTarget::restore(int y, int x1, int x2) {
  if (x1 >= x2) return;
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * stride_;
  const auto [shown_from, shown_to] = base_shown_[y];
  auto clear = [&](int from, int to) {
    if (from < to) std::memset(data_ + row + 4 * from, 0, 4 * static_cast<std::size_t>(to - from));
  };
  const int from = std::max(x1, shown_from), to = std::min(x2, shown_to);
  if (from >= to) {
    clear(x1, x2);
    return;
  }
  clear(x1, from);
  std::memcpy(data_ + row + 4 * from, base_ + row + 4 * from, 4 * static_cast<std::size_t>(to - from));
  clear(to, x2);
}

void FrameTarget::finish_restore() {
  if (!restore_pending_) return;
  restore_pending_ = false;
  const auto& unrestored = *unrestored_;
  for (std::size_t y = 0; y < unrestored.size(); ++y) restore(static_cast<int>(y), unrestored[y].first, unrestored[y].second);
}

void FrameTarget::lay_joined_runs(const Runs& bitmap, int x, int y) {
  const std::vector<Run>& runs = bitmap.runs;
  const std::uint32_t* pixels = bitmap.pixels.data();
  unsigned char* const frame = data_;
  const int width = width_, height = height_, frame_stride = stride_;
  // Runs side by side, whose pixels are packed one after another, are laid
  // as one where any is soft: opaque pixels are laid eight at a time about
  // as fast as they are copied, and one call for a row's soft edges and what
  // lies between them costs less than three.
  for (std::size_t i = 0; i < runs.size();) {
    const auto [next, opaque] = side_by_side(runs, i, runs.size());
    const Run& first = runs[i];
    const int row_y = y + first.y, x1 = std::max(0, x + first.x1), x2 = std::min(width, x + runs[next - 1].x2);
    i = next;
    if (row_y < 0 || row_y >= height || x2 <= x1) continue;
    const std::uint32_t* from = pixels + first.at + (x1 - (x + first.x1));
    auto* to = reinterpret_cast<std::uint32_t*>(frame + static_cast<std::ptrdiff_t>(row_y) * frame_stride) + x1;
    if (opaque)
      std::memcpy(to, from, 4 * static_cast<std::size_t>(x2 - x1));
    else
      compose::over_row(to, from, x2 - x1);
    record_.touch(row_y, x1, x2);
  }
}

void FrameTarget::lay_copy(const Placed& copy) {
  finish_restore();
  const auto* data = cairo_image_surface_get_data(copy.surface);
  const int stride = cairo_image_surface_get_stride(copy.surface);
  const int columns = cairo_image_surface_get_width(copy.surface), rows = cairo_image_surface_get_height(copy.surface);
  for (int row = 0; row < rows; ++row) {
    const int y = copy.y + row;
    if (y < 0 || y >= height_) continue;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    const auto [first, last] = shown_within(pixels, columns);
    const int x1 = std::max(0, copy.x + first), x2 = std::min(width_, copy.x + last);
    if (x1 >= x2) continue;
    auto* to = reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
    compose::over_row(to + x1, pixels + (x1 - copy.x), x2 - x1);
    record_.touch(y, x1, x2);
  }
}

void FrameTarget::lay_runs_restoring(const Runs& bitmap, int x, int y) {
  const std::vector<Run>& runs = bitmap.runs;
  const std::uint32_t* pixels = bitmap.pixels.data();
  unsigned char* const frame = data_;
  const unsigned char* const base = base_;
  const int width = width_, height = height_, frame_stride = stride_;
  auto& unrestored = *unrestored_;
  for (const RunRow& run_row : bitmap.rows) {
    const int row_y = y + run_row.y;
    if (row_y < 0 || row_y >= height) continue;
    auto& [from, to] = unrestored[static_cast<std::size_t>(row_y)];
    // A row with nothing to restore under its runs is laid as it comes, and
    // what it has to restore is left to be restored with the other rows.
    const bool restoring = from < to && from < x + run_row.x2 && x + run_row.x1 < to;
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row_y) * frame_stride;
    auto* const row = reinterpret_cast<std::uint32_t*>(frame + offset);
    const auto* const below = reinterpret_cast<const std::uint32_t*>(base + offset);
    // Columns to restore before this one are restored or laid over.
    int restored_to = from;
    for (auto i = static_cast<std::size_t>(run_row.first); i < static_cast<std::size_t>(run_row.last);) {
      // Runs side by side, whose pixels are packed one after another, as one.
      const auto [next, opaque] = side_by_side(runs, i, static_cast<std::size_t>(run_row.last));
      const Run& first = runs[i];
      const int x1 = std::max(0, x + first.x1), x2 = std::min(width, x + runs[next - 1].x2);
      i = next;
      if (x2 <= x1) continue;
      const std::uint32_t* source = pixels + first.at + (x1 - (x + first.x1));
      auto lay = [&](int a, int b, const std::uint32_t* under) {
        if (opaque)
          std::memcpy(row + a, source + (a - x1), 4 * static_cast<std::size_t>(b - a));
        else
          compose::over_row_from(row + a, source + (a - x1), under + a, b - a);
      };
      record_.touch(row_y, x1, x2);
      if (!restoring || to <= x1 || x2 <= from) {
        lay(x1, x2, row);
        continue;
      }
      const int inside_from = std::max(from, x1), inside_to = std::min(to, x2);
      restore(row_y, restored_to, inside_from);
      restored_to = inside_to;
      if (opaque) {
        lay(x1, x2, row);
        continue;
      }
      // Over the base layer's pixels where the columns to restore lie under
      // it, over the frame's own elsewhere.
      if (x1 < inside_from) lay(x1, inside_from, row);
      lay(inside_from, inside_to, below);
      if (inside_to < x2) lay(inside_to, x2, row);
    }
    if (restoring) {
      restore(row_y, restored_to, to);
      from = to = 0;
    }
  }
}

void FrameTarget::lay_runs(const Runs& bitmap, int x, int y, bool stays) {
  const std::vector<Run>& runs = bitmap.runs;
  const std::uint32_t* pixels = bitmap.pixels.data();
  const bool soft = bitmap.soft;
  // The frame's own, held here: laying pixels could, as far as the compiler
  // knows, change them.
  unsigned char* const frame = data_;
  const int width = width_, height = height_, frame_stride = stride_;
  const std::pair<int, int>* const restored = stays && record_.restored ? record_.restored->data() : nullptr;
  const std::pair<int, int>* const touched = record_.touched->data();
  const std::pair<int, int>* const reach = restored && record_.reach ? record_.reach->data() : nullptr;
  if (reach && soft) record_.soft_staying_seen = true;
  if (restore_pending_) {
    if (!stays) {
      lay_runs_restoring(bitmap, x, y);
      return;
    }
    finish_restore();
  }
  auto lay = [&](const Run& run) {
    const int row_y = y + run.y;
    if (row_y < 0 || row_y >= height) return;
    const int x1 = std::max(0, x + run.x1), x2 = std::min(width, x + run.x2);
    if (x2 <= x1) return;
    // A soft run of a bitmap that stays is kept as an opaque one is where
    // nothing was ever drawn under it.
    const bool kept = stays && (run.opaque || (reach && !(reach[row_y].first < x2 && x1 < reach[row_y].second)));
    if (kept && !run.opaque) record_.keep_soft(row_y, x1, x2);
    // Still in the kept frame: neither restored before this frame nor drawn
    // over since.
    if (kept && restored) {
      const auto [restored_from, restored_to] = restored[row_y];
      const auto [touched_from, touched_to] = touched[row_y];
      if (!(restored_from < x2 && x1 < restored_to) && !(touched_from < x2 && x1 < touched_to)) return;
    }
    const std::uint32_t* from = pixels + run.at + (x1 - (x + run.x1));
    auto* to = reinterpret_cast<std::uint32_t*>(frame + static_cast<std::ptrdiff_t>(row_y) * frame_stride) + x1;
    if (run.opaque)
      std::memcpy(to, from, 4 * static_cast<std::size_t>(x2 - x1));
    else
      compose::over_row(to, from, x2 - x1);
    if (!kept) record_.touch(row_y, x1, x2);
  };
  if (!stays && soft) {
    lay_joined_runs(bitmap, x, y);
    return;
  }
  if (!restored) {
    for (const Run& run : runs) lay(run);
    return;
  }
  // A row of opaque runs that stay is passed over whole where what was
  // restored and what was drawn over in it lie clear of them: beyond them or
  // between two, as a sprite's window lies between its frame's runs.
  for (const RunRow& row : bitmap.rows) {
    const int row_y = y + row.y;
    if (row_y < 0 || row_y >= height) continue;
    // Inside the gap first: where something moves between a bitmap's runs,
    // as within a bezel, that is where it lies.
    auto clear = [&row, x](std::pair<int, int> span) {
      return (span.first >= x + row.gap_from && span.second <= x + row.gap_to) || span.first >= span.second ||
             span.second <= x + row.x1 || span.first >= x + row.x2;
    };
    if (row.opaque) {
      if (clear(restored[row_y]) && clear(touched[row_y])) continue;
    } else if (reach && clear(restored[row_y]) && clear(touched[row_y]) && clear(reach[row_y])) {
      // Its soft runs too lie where nothing was ever drawn under them: kept,
      // those before the gap and those after it each on their side of it.
      if (row.soft_to_before_gap > row.x1) record_.keep_soft(row_y, x + row.soft_from, x + row.soft_to_before_gap);
      if (row.soft_from_after_gap < row.x2) record_.keep_soft(row_y, x + row.soft_from_after_gap, x + row.soft_to);
      continue;
    }
    for (int i = row.first; i < row.last; ++i) lay(runs[static_cast<std::size_t>(i)]);
  }
}

}  // namespace host::rendering
