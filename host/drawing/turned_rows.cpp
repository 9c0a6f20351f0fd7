#include "turned_rows.h"

namespace host::rendering {

bool find_turned_rows(const cairo_matrix_t& ctm, const Bounds& clip, const Converted& image, TurnPivot& pivot,
                      const cairo_matrix_t& to_gauge, double pivot_x, double pivot_y, bool bilinear,
                      const double* within, const Placed* window, std::vector<CellRows>& cell_rows,
                      std::optional<TurnedRows>& rows) {
  if (image.x2 <= image.x1) return false;
  cairo_matrix_t to_device;
  cairo_matrix_multiply(&to_device, &to_gauge, &ctm);
  cairo_matrix_t from_device = to_device;
  if (cairo_matrix_invert(&from_device) != CAIRO_STATUS_SUCCESS) return false;

  // Only the bitmap's drawn part, and a pixel round it for the filter.
  Bounds lands;
  lands.add_box(to_device, image.x1 - 1, image.y1 - 1, image.x2 - image.x1 + 2, image.y2 - image.y1 + 2);
  if (within) {
    Bounds box;
    box.add_box(ctm, within[0], within[1], within[2], within[3]);
    lands.intersect(box);
  }
  lands.intersect(clip);
  // Only the rows a window shows in, as a sprite's round window within its
  // square frame: the columns stay, as every sample's position is worked out
  // from the first column's.
  if (window) {
    lands.y1 = std::max(lands.y1, static_cast<double>(window->y + window->first_shown));
    lands.y2 = std::min(lands.y2, static_cast<double>(window->y + window->last_shown));
  }
  if (!(lands.x2 > lands.x1 && lands.y2 > lands.y1)) return false;
  const int x0 = static_cast<int>(std::floor(lands.x1)), y0 = static_cast<int>(std::floor(lands.y1));
  const int width = static_cast<int>(std::ceil(lands.x2)) - x0, height = static_cast<int>(std::ceil(lands.y2)) - y0;
  if (width <= 0 || height <= 0) return false;
  rows.emplace(ctm, from_device, x0, y0, width, height, bilinear, image);
  // Rows in pairs read faster, but take twice the room: a bitmap much larger
  // than a needle or a small ball then crowds the processor's caches, which
  // costs more than the reads save (measured on compass cards).
  constexpr std::size_t MOST_PAIRED_PIXELS = 32768;
  if (bilinear && image.padded().size() <= MOST_PAIRED_PIXELS) {
    rows->src.pairs = reinterpret_cast<const unsigned char*>(image.paired().data());
    rows->src.pairs_stride = 2 * rows->src.stride;
  }
  rows->src.wide = wide_sampler_for(rows->src);
  cairo_surface_t* surface = image.surface;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  const std::vector<Cell>& cells = image.cells();
  if (cells.empty()) {
    if (pivot.x == pivot_x && pivot.y == pivot_y) {
      if (!pivot.rings_found) {
        pivot.rings = uniform_rings(pixels, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                                    stride, pivot_x, pivot_y);
        pivot.rings_found = true;
      }
      if (!pivot.rings.empty()) {
        rows->rings.emplace(pivot.rings, rows->step_u / FIXED_ONE, rows->step_v / FIXED_ONE);
        rows->pivot_x = pivot_x, rows->pivot_y = pivot_y;
      }
    } else {
      pivot = {pivot_x, pivot_y, false, {}};
    }
    return true;
  }
  // Each cell's box of positions, as a box in the bitmap's pixels, carried
  // onto the device: the rows whose pixel centres it may hold, and a row more.
  const double centre_shift = bilinear ? 0.5 : 0.0;
  cell_rows.clear();
  for (const Cell& cell : cells) {
    Bounds box;
    box.add_box(to_device, cell.x1 + centre_shift, cell.y1 + centre_shift, cell.x2 - cell.x1, cell.y2 - cell.y1);
    const int first_row = std::max(0, static_cast<int>(std::floor(box.y1 - 0.5)) - y0 - 1);
    const int last_row = std::min(height, static_cast<int>(std::ceil(box.y2 - 0.5)) - y0 + 2);
    if (first_row >= last_row) continue;
    cell_rows.push_back({cell, first_row, last_row, RowSteps(cell.x1, cell.x2, from_device.xx, from_device.xy, width),
                         RowSteps(cell.y1, cell.y2, from_device.yx, from_device.yy, width)});
  }
  rows->cells = cell_rows;
  return true;
}

}  // namespace host::rendering
