#include "render.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <tuple>

#include "compose.h"
#include "panel_text.h"
#include "sampler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

using namespace sampling;

// ---------------------------------------------------------------- bitmaps

namespace {

// How a colour looks under the cabin's light: as it is by day; at night a
// dim bluish cabin for unlit parts, warm panel lighting for luminous ones.
struct Tint {
  double r, g, b;
};

constexpr Tint DAYLIGHT{1.0, 1.0, 1.0};
constexpr Tint DIM_CABIN{0.20, 0.20, 0.25};
constexpr Tint PANEL_LIGHT{1.0, 0.82, 0.58};

std::uint32_t tinted(std::uint32_t rgb, const Tint& tint) {
  if (&tint == &DAYLIGHT) return rgb;
  auto channel = [](std::uint32_t value, double factor) {
    return static_cast<std::uint32_t>(std::lround(std::min(255.0, value * factor)));
  };
  return channel((rgb >> 16) & 0xFF, tint.r) << 16 | channel((rgb >> 8) & 0xFF, tint.g) << 8 | channel(rgb & 0xFF, tint.b);
}

constexpr std::uint32_t PURE_BLACK = 0x000000;
constexpr std::uint32_t SPRITE_WINDOW = 0x010101;

// The drawing of every element and text passes through a bilinear or a
// nearest filter as its flags ask.
cairo_filter_t filter_for(bool bilinear) { return bilinear ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST; }

// Fills the bitmap's own rectangle, its edge pixels padded outward, so that
// a scaled or shifted bitmap keeps a clean edge instead of fading into the
// transparency around it.
// On whole device pixels the plain copy is exact, and much the faster.
bool on_whole_pixels(cairo_t* cr, double x, double y) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double device_x = m.x0 + x * m.xx, device_y = m.y0 + y * m.yy;
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && device_x == std::floor(device_x) &&
         device_y == std::floor(device_y);
}

// Cairo's clip in device pixels.
Bounds clip_extents(cairo_t* cr) {
  Bounds clip;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &clip.x1, &clip.y1, &clip.x2, &clip.y2);
  cairo_restore(cr);
  return clip;
}

// Whether a box in user space reaches the clip at all; a box far off it is
// left alone before its coordinates pass cairo's fixed-point range.
bool reaches_clip(cairo_t* cr, double x, double y, double width, double height, const Bounds& clip) {
  double x1 = x, y1 = y, x2 = x + width, y2 = y + height;
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  return std::max(x1, x2) > clip.x1 && std::min(x1, x2) < clip.x2 && std::max(y1, y2) > clip.y1 &&
         std::min(y1, y2) < clip.y2;
}

void paint_bitmap(cairo_t* cr, cairo_surface_t* image, double x, double y, bool bilinear) {
  if (!reaches_clip(cr, x, y, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), clip_extents(cr)))
    return;
  cairo_set_source_surface(cr, image, x, y);
  if (on_whole_pixels(cr, x, y)) {
    cairo_paint(cr);
    return;
  }
  cairo_pattern_set_filter(cairo_get_source(cr), filter_for(bilinear));
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
  cairo_fill(cr);
}

// The transparent margin of a turned bitmap's padded copy: room for the
// samples a step beyond its edges at every size down to a quarter.
constexpr int PADDING = 6;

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

// The columns of a row from its first pixel that is not transparent to
// after its last, four at a time from either end.
std::pair<int, int> shown_within(const std::uint32_t* row, int width) {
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
template <class Run>
std::pair<std::size_t, bool> side_by_side(const std::vector<Run>& runs, std::size_t i, std::size_t end) {
  std::size_t next = i + 1;
  bool opaque = runs[i].opaque;
  for (; next < end && runs[next].y == runs[i].y && runs[next].x1 == runs[next - 1].x2; ++next)
    opaque = opaque && runs[next].opaque;
  return {next, opaque};
}

// A colour bitmap's rows as runs of pixels that are not transparent, each
// all opaque or not: what laying it over a frame has to touch.
// Returns whether any run is soft.
template <class Run, class RunRow>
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

Renderer::Renderer(const GaugeModule& module) : module_(module), native_{1, 1} {
  const auto& elements = module.elements();
  if (const Bitmap* background = elements.empty() ? nullptr : module.bitmap(elements.front()->resource_id)) {
    native_ = {background->width, background->height};
    return;
  }
  // No background bitmap: the gauge is as large as what it draws at rest.
  for (const ELEMENT_HEADER* element : elements) {
    int right = element->position.x, bottom = element->position.y;
    if (element->element_type == ELEMENT_TYPE_STRING) {
      const auto* text = reinterpret_cast<const ELEMENT_STRING*>(element);
      right += text->box_size.x;
      bottom += text->box_size.y;
    } else if (const Bitmap* bitmap = module.bitmap(element->resource_id + (element->element_type == ELEMENT_TYPE_SPRITE))) {
      right += bitmap->width;
      bottom += bitmap->height;
    }
    native_.width = std::max(native_.width, right);
    native_.height = std::max(native_.height, bottom);
  }
}

Renderer::~Renderer() {
  drop_frame_cr();
  if (scratch_) cairo_surface_destroy(scratch_);
  for (auto& [key, copy] : placed_)
    if (copy.surface) cairo_surface_destroy(copy.surface);
  for (auto& [key, bitmap] : surfaces_) cairo_surface_destroy(bitmap.surface);
}

const Renderer::Converted* Renderer::converted(ID id, Use use, Light light) {
  const auto key = std::make_tuple(id, use, light);
  if (auto found = surfaces_.find(key); found != surfaces_.end()) return found->second.surface ? &found->second : nullptr;
  Converted& result = surfaces_[key];
  const Bitmap* bitmap = module_.bitmap(id);
  if (!bitmap) return nullptr;

  const Tint& tint = light == Light::day ? DAYLIGHT : light == Light::dim ? DIM_CABIN : PANEL_LIGHT;
  cairo_surface_t* image = cairo_image_surface_create(use == Use::sprite_window ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                                      bitmap->width, bitmap->height);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  result.x1 = bitmap->width, result.y1 = bitmap->height;
  for (int y = 0; y < bitmap->height; ++y) {
    unsigned char* row = data + y * stride;
    int first = bitmap->width, last = -1;
    for (int x = 0; x < bitmap->width; ++x) {
      const std::uint32_t rgb = bitmap->at(x, y) & 0xFFFFFF;
      bool shows;
      if (use == Use::sprite_window) {
        shows = rgb == SPRITE_WINDOW;
        row[x] = shows ? 0xFF : 0x00;
      } else {
        shows = !(rgb == PURE_BLACK || (use == Use::sprite_frame && rgb == SPRITE_WINDOW));
        const std::uint32_t argb = shows ? 0xFF000000u | tinted(rgb, tint) : 0;
        std::memcpy(row + 4 * x, &argb, sizeof argb);
      }
      if (shows) first = std::min(first, x), last = x;
    }
    result.row_spans.emplace_back(first, last + 1);
    if (last >= 0) {
      result.x1 = std::min(result.x1, first), result.x2 = std::max(result.x2, last + 1);
      result.y1 = std::min(result.y1, y), result.y2 = y + 1;
    }
  }
  if (result.x2 <= result.x1) result.x1 = result.y1 = result.x2 = result.y2 = 0;
  cairo_surface_mark_dirty(image);
  result.surface = image;
  if (use != Use::sprite_window) result.soft = runs_of(image, result.runs, result.run_rows, result.run_pixels);
  if (use == Use::plain) {
    const std::size_t padded_width = static_cast<std::size_t>(bitmap->width) + 2 * PADDING;
    result.padded.assign(padded_width * (static_cast<std::size_t>(bitmap->height) + 2 * PADDING), 0);
    for (int y = 0; y < bitmap->height; ++y)
      std::memcpy(result.padded.data() + (y + PADDING) * padded_width + PADDING, data + y * stride,
                  4 * static_cast<std::size_t>(bitmap->width));
  }
  return &result;
}

cairo_surface_t* Renderer::surface(ID id, Use use, Light light) {
  const Converted* found = converted(id, use, light);
  return found ? found->surface : nullptr;
}

void Renderer::draw_bitmap(cairo_t* cr, ID id, double x, double y, Light light, bool bilinear, bool stays) {
  paint_placed(cr, id, Use::plain, light, x, y, bilinear, stays);
}

const Renderer::Placed* Renderer::placed_copy(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear,
                                              bool find_runs) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xy != 0 || ctm.yx != 0 || !(ctm.xx > 0) || !(ctm.yy > 0)) return nullptr;
  const Converted* bitmap = converted(id, use, light);
  if (!bitmap) return nullptr;
  const double device_x = ctm.x0 + x * ctm.xx, device_y = ctm.y0 + y * ctm.yy;
  const double whole_x = std::floor(device_x), whole_y = std::floor(device_y);
  const double fraction_x = device_x - whole_x, fraction_y = device_y - whole_y;
  Placed& kept = placed_[std::make_tuple(id, use, light)];
  if (kept.surface && kept.scale_x == ctm.xx && kept.scale_y == ctm.yy && kept.fraction_x == fraction_x &&
      kept.fraction_y == fraction_y && kept.bilinear == bilinear) {
    kept.x = static_cast<int>(whole_x) - kept.x_from_whole, kept.y = static_cast<int>(whole_y) - kept.y_from_whole;
    if (use != Use::sprite_window && !kept.runs_found) {
      kept.soft = runs_of(kept.surface, kept.runs, kept.run_rows, kept.run_pixels);
      kept.runs_found = true;
    }
    return &kept;
  }
  // A bitmap sliding between whole pixels, as a glideslope pointer does, is
  // drawn again every frame: into the same image while its size stays.
  cairo_surface_t* reused = kept.surface;
  std::vector<Run> runs = std::move(kept.runs);
  std::vector<RunRow> run_rows = std::move(kept.run_rows);
  std::vector<std::pair<int, int>> row_spans = std::move(kept.row_spans);
  std::vector<unsigned char> row_open = std::move(kept.row_open);
  std::vector<std::uint32_t> run_pixels = std::move(kept.run_pixels);
  runs.clear(), run_rows.clear(), row_spans.clear(), row_open.clear(), run_pixels.clear();
  kept = Placed{};
  kept.runs = std::move(runs), kept.run_rows = std::move(run_rows), kept.row_spans = std::move(row_spans);
  kept.row_open = std::move(row_open), kept.run_pixels = std::move(run_pixels);
  kept.scale_x = ctm.xx, kept.scale_y = ctm.yy, kept.fraction_x = fraction_x, kept.fraction_y = fraction_y;
  kept.bilinear = bilinear;

  // A window's mask fades out past its edge pixels: a source pixel's width
  // each way is room enough.
  const int width = cairo_image_surface_get_width(bitmap->surface), height = cairo_image_surface_get_height(bitmap->surface);
  const int margin_x = use == Use::sprite_window ? static_cast<int>(std::ceil(ctm.xx)) + 1 : 0;
  const int margin_y = use == Use::sprite_window ? static_cast<int>(std::ceil(ctm.yy)) + 1 : 0;
  kept.x_from_whole = margin_x, kept.y_from_whole = margin_y;
  kept.x = static_cast<int>(whole_x) - margin_x, kept.y = static_cast<int>(whole_y) - margin_y;
  const int device_width = static_cast<int>(std::ceil(fraction_x + width * ctm.xx)) + 2 * margin_x;
  const int device_height = static_cast<int>(std::ceil(fraction_y + height * ctm.yy)) + 2 * margin_y;
  if (reused && cairo_image_surface_get_width(reused) == std::max(1, device_width) &&
      cairo_image_surface_get_height(reused) == std::max(1, device_height)) {
    cairo_surface_flush(reused);
    std::memset(cairo_image_surface_get_data(reused), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(reused)) * cairo_image_surface_get_height(reused));
    cairo_surface_mark_dirty(reused);
    kept.surface = reused;
  } else {
    if (reused) cairo_surface_destroy(reused);
    kept.surface = cairo_image_surface_create(use == Use::sprite_window ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                              std::max(1, device_width), std::max(1, device_height));
  }
  cairo_t* drawing = cairo_create(kept.surface);
  cairo_matrix_t shifted = ctm;
  shifted.x0 -= kept.x, shifted.y0 -= kept.y;
  cairo_set_matrix(drawing, &shifted);
  if (use == Use::sprite_window) {
    cairo_pattern_t* window = cairo_pattern_create_for_surface(bitmap->surface);
    cairo_matrix_t at;
    cairo_matrix_init_translate(&at, -x, -y);
    cairo_pattern_set_matrix(window, &at);
    cairo_pattern_set_filter(window, filter_for(bilinear));
    cairo_set_source(drawing, window);
    cairo_paint(drawing);
    cairo_pattern_destroy(window);
  } else {
    paint_bitmap(drawing, bitmap->surface, x, y, bilinear);
  }
  cairo_destroy(drawing);
  cairo_surface_flush(kept.surface);

  if (use != Use::sprite_window) {
    if (find_runs) kept.soft = runs_of(kept.surface, kept.runs, kept.run_rows, kept.run_pixels);
    kept.runs_found = find_runs;
    return &kept;
  }
  const unsigned char* data = cairo_image_surface_get_data(kept.surface);
  const int stride = cairo_image_surface_get_stride(kept.surface);
  kept.first_shown = device_height, kept.last_shown = 0;
  kept.first_column = device_width, kept.last_column = 0;
  for (int row = 0; row < device_height; ++row) {
    int first = device_width, last = -1;
    for (int column = 0; column < device_width; ++column)
      if (data[row * stride + column] != 0) first = std::min(first, column), last = column;
    kept.row_spans.emplace_back(first, last + 1);
    kept.row_open.push_back(std::all_of(data + row * stride + first, data + row * stride + last + 1,
                                        [](unsigned char coverage) { return coverage == 0xFF; }));
    if (last >= 0) {
      kept.first_shown = std::min(kept.first_shown, row), kept.last_shown = row + 1;
      kept.first_column = std::min(kept.first_column, first), kept.last_column = std::max(kept.last_column, last + 1);
    }
  }
  return &kept;
}

// A frame is drawn without a clip of its own: all of it, without asking cairo.
Bounds Renderer::clip_of(cairo_t* cr) const {
  if (!target_) return clip_extents(cr);
  return {0, 0, static_cast<double>(target_->width), static_cast<double>(target_->height)};
}

void Renderer::paint_placed(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear, bool stays) {
  const Converted* bitmap = converted(id, use, light);
  if (!bitmap) return;
  const int width = cairo_image_surface_get_width(bitmap->surface), height = cairo_image_surface_get_height(bitmap->surface);
  if (!reaches_clip(cr, x, y, width, height, clip_of(cr))) return;
  // Where it lands on whole pixels at its own size, the copy is the bitmap.
  if (on_whole_pixels(cr, x, y)) {
    if (target_) {
      double device_x = x, device_y = y;
      cairo_user_to_device(cr, &device_x, &device_y);
      lay_runs(bitmap->runs, bitmap->run_rows, bitmap->soft, bitmap->run_pixels.data(), static_cast<int>(device_x),
               static_cast<int>(device_y), stays);
      return;
    }
    finish_restore();
    paint_bitmap(cr, bitmap->surface, x, y, bilinear);
    return;
  }
  const Placed* copy = placed_copy(cr, id, use, light, x, y, bilinear, target_ && stays);
  if (!copy) {
    finish_restore();
    paint_bitmap(cr, bitmap->surface, x, y, bilinear);
    if (target_) touch_box(cr, x, y, width, height);
    return;
  }
  if (target_) {
    if (copy->runs_found)
      lay_runs(copy->runs, copy->run_rows, copy->soft, copy->run_pixels.data(), copy->x, copy->y, stays);
    else
      lay_copy(*copy);
    return;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, copy->surface, copy->x, copy->y);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Where the rows of a turned bitmap cross one of its cells.
struct Renderer::CellRows {
  Cell cell;
  int first_row, last_row;  // the rows that may cross it
  RowSteps along_u, along_v;
};

struct Renderer::TurnedRows {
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
  TurnedRows(const cairo_matrix_t& user_to_device, const cairo_matrix_t& device_to_source, int left, int top, int columns,
             int lines, bool filtered, const Converted& image)
      : src{reinterpret_cast<const unsigned char*>(image.padded.data()),
            cairo_image_surface_get_width(image.surface) + 2 * PADDING,
            cairo_image_surface_get_height(image.surface) + 2 * PADDING,
            4 * (cairo_image_surface_get_width(image.surface) + 2 * PADDING)}, ctm(user_to_device), from_device(device_to_source), x0(left), y0(top), width(columns),
        height(lines), bilinear(filtered), step_u(fixed_of(device_to_source.xx)), step_v(fixed_of(device_to_source.yx)),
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
            if (from < to) sample_stretch(from, to, stepped(u, step_u, from - first), stepped(v, step_v, from - first), out);
          };
          sample_with_rings(first, last, u, v, sample_into, out, sampled);
        });
  }
};

bool Renderer::turned_rows(cairo_t* cr, const Converted& image, const cairo_matrix_t& to_gauge, double pivot_x,
                           double pivot_y, bool bilinear, const double* within, const Placed* window,
                           std::optional<TurnedRows>& rows) {
  if (image.x2 <= image.x1) return false;
  cairo_matrix_t ctm, to_device;
  cairo_get_matrix(cr, &ctm);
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
  lands.intersect(clip_of(cr));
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
  if (bilinear && image.padded.size() <= MOST_PAIRED_PIXELS) {
    if (image.paired.empty()) image.paired = pair_rows(image.padded.data(), rows->src.width, rows->src.height);
    rows->src.pairs = reinterpret_cast<const unsigned char*>(image.paired.data());
    rows->src.pairs_stride = 2 * rows->src.stride;
  }
  rows->src.wide = wide_sampler_for(rows->src);
  cairo_surface_t* surface = image.surface;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  if (!image.cells)
    image.cells = cells_of(pixels, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), stride);
  if (image.cells->empty()) {
    Converted::Pivot& pivot = image.pivot;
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
  cell_rows_.clear();
  for (const Cell& cell : *image.cells) {
    Bounds box;
    box.add_box(to_device, cell.x1 + centre_shift, cell.y1 + centre_shift, cell.x2 - cell.x1, cell.y2 - cell.y1);
    const int first_row = std::max(0, static_cast<int>(std::floor(box.y1 - 0.5)) - y0 - 1);
    const int last_row = std::min(height, static_cast<int>(std::ceil(box.y2 - 0.5)) - y0 + 2);
    if (first_row >= last_row) continue;
    cell_rows_.push_back({cell, first_row, last_row, RowSteps(cell.x1, cell.x2, from_device.xx, from_device.xy, width),
                          RowSteps(cell.y1, cell.y2, from_device.yx, from_device.yy, width)});
  }
  rows->cells = cell_rows_;
  return true;
}

void Renderer::set_turned_source(cairo_t* cr, TurnedRows& rows, const Placed* window) {
  const int width = rows.width, height = rows.height;
  if (!scratch_ || cairo_image_surface_get_width(scratch_) < width || cairo_image_surface_get_height(scratch_) < height) {
    const int w = scratch_ ? std::max(width, cairo_image_surface_get_width(scratch_)) : width;
    const int h = scratch_ ? std::max(height, cairo_image_surface_get_height(scratch_)) : height;
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  }
  cairo_surface_flush(scratch_);
  unsigned char* out = cairo_image_surface_get_data(scratch_);
  const int out_stride = cairo_image_surface_get_stride(scratch_);
  for (int j = 0; j < height; ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + j * out_stride);
    std::memset(row, 0, 4 * static_cast<std::size_t>(width));
    rows.sample_next(window, row, [](int, int) {});
  }
  cairo_surface_mark_dirty_rectangle(scratch_, 0, 0, width, height);

  // Scratch pixels sit one to one on device pixels, from (x0, y0).
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, rows.x0, rows.y0, width, height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, scratch_, rows.x0, rows.y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_matrix(cr, &rows.ctm);
}

void Renderer::lay_turned(TurnedRows& rows, const Placed* window) {
  // Each stretch is laid before the next is sampled: samples past its end may
  // be written over, and a row's end has room for a few.
  constexpr int SPARE = 8;
  if (samples_.size() < static_cast<std::size_t>(rows.width + SPARE)) samples_.resize(static_cast<std::size_t>(rows.width + SPARE));
  rows.spare = SPARE;
  const unsigned char* coverage = window ? cairo_image_surface_get_data(window->surface) : nullptr;
  const int coverage_stride = window ? cairo_image_surface_get_stride(window->surface) : 0;
  rows.window_within = window && rows.window_lies_within(*window);
  // In line in each row loop: a call a row costs about as much as its laying.
  auto lay = [&](int y, int first, int last) __attribute__((always_inline)) {
    auto* row = reinterpret_cast<std::uint32_t*>(target_->data + static_cast<std::ptrdiff_t>(y) * target_->stride) + rows.x0;
    const int x = rows.x0 + first, end = rows.x0 + last;
    const unsigned char* mask =
        window && !window->row_open[static_cast<std::size_t>(y - window->y)]
            ? coverage + static_cast<std::ptrdiff_t>(y - window->y) * coverage_stride + (x - window->x)
            : nullptr;
    std::pair<int, int> none{0, 0};
    auto& unrestored = restore_pending_ ? (*target_->unrestored)[static_cast<std::size_t>(y)] : none;
    if (unrestored.first < unrestored.second) {
      // The first stretch of a row still to be restored is laid over the
      // base layer's pixels, and only the rest of the row restored.
      if (unrestored.first < x) restore(y, unrestored.first, std::min(unrestored.second, x));
      if (end < unrestored.second) restore(y, std::max(unrestored.first, end), unrestored.second);
      unrestored = {0, 0};
      const auto* base = reinterpret_cast<const std::uint32_t*>(target_->base + static_cast<std::ptrdiff_t>(y) * target_->stride);
      if (mask)
        compose::over_row_masked_from(row + first, samples_.data() + first, mask, base + x, last - first);
      else
        compose::over_row_from(row + first, samples_.data() + first, base + x, last - first);
    } else if (mask) {
      compose::over_row_masked(row + first, samples_.data() + first, mask, last - first);
    } else {
      compose::over_row(row + first, samples_.data() + first, last - first);
    }
    touch(y, x, end);
  };
  // Every row's stretches and their first positions are worked out before
  // any is sampled: worked out between one row's sampling and the next's,
  // each row's sampling had to wait for them.
  row_stretches_.clear();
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
      row_stretches_.push_back({y, first, last, u, v});
    }
  } else if (!rows.rings) {
    for (int y = rows.y0; y < rows.y0 + rows.height; ++y)
      rows.stretches_next(
          window, [&](int from, int to, Fixed u, Fixed v) { row_stretches_.push_back({y, from, to, u, v}); },
          [](int, int, Fixed, Fixed) {});
  } else {
    // Rows crossing rings of one colour are sampled in pieces about them.
    for (int j = 0; j < rows.height; ++j) {
      const int y = rows.y0 + j;
      rows.sample_next(window, samples_.data(), [&](int first, int last) { lay(y, first, last); });
    }
    return;
  }
  for (const RowStretch& stretch : row_stretches_) {
    rows.sample_stretch(stretch.from, stretch.to, stretch.u, stretch.v, samples_.data());
    lay(stretch.y, stretch.from, stretch.to);
  }
}

void Renderer::restore(int y, int x1, int x2) {
  if (x1 >= x2) return;
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * target_->stride;
  const auto [shown_from, shown_to] = target_->base_shown[y];
  auto clear = [&](int from, int to) {
    if (from < to) std::memset(target_->data + row + 4 * from, 0, 4 * static_cast<std::size_t>(to - from));
  };
  const int from = std::max(x1, shown_from), to = std::min(x2, shown_to);
  if (from >= to) {
    clear(x1, x2);
    return;
  }
  clear(x1, from);
  std::memcpy(target_->data + row + 4 * from, target_->base + row + 4 * from, 4 * static_cast<std::size_t>(to - from));
  clear(to, x2);
}

void Renderer::finish_restore() {
  if (!restore_pending_) return;
  restore_pending_ = false;
  const auto& unrestored = *target_->unrestored;
  for (std::size_t y = 0; y < unrestored.size(); ++y) restore(static_cast<int>(y), unrestored[y].first, unrestored[y].second);
}

void Renderer::lay_joined_runs(const std::vector<Run>& runs, const std::uint32_t* pixels, int x, int y) {
  unsigned char* const frame = target_->data;
  const int width = target_->width, height = target_->height, frame_stride = target_->stride;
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
    touch(row_y, x1, x2);
  }
}

void Renderer::lay_copy(const Placed& copy) {
  finish_restore();
  const auto* data = cairo_image_surface_get_data(copy.surface);
  const int stride = cairo_image_surface_get_stride(copy.surface);
  const int columns = cairo_image_surface_get_width(copy.surface), rows = cairo_image_surface_get_height(copy.surface);
  for (int row = 0; row < rows; ++row) {
    const int y = copy.y + row;
    if (y < 0 || y >= target_->height) continue;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    const auto [first, last] = shown_within(pixels, columns);
    const int x1 = std::max(0, copy.x + first), x2 = std::min(target_->width, copy.x + last);
    if (x1 >= x2) continue;
    auto* to = reinterpret_cast<std::uint32_t*>(target_->data + static_cast<std::ptrdiff_t>(y) * target_->stride);
    compose::over_row(to + x1, pixels + (x1 - copy.x), x2 - x1);
    touch(y, x1, x2);
  }
}

void Renderer::lay_runs_restoring(const std::vector<Run>& runs, const std::vector<RunRow>& rows, const std::uint32_t* pixels,
                                  int x, int y) {
  unsigned char* const frame = target_->data;
  const unsigned char* const base = target_->base;
  const int width = target_->width, height = target_->height, frame_stride = target_->stride;
  auto& unrestored = *target_->unrestored;
  for (const RunRow& run_row : rows) {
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
      touch(row_y, x1, x2);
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

void Renderer::lay_runs(const std::vector<Run>& runs, const std::vector<RunRow>& rows, bool soft, const std::uint32_t* pixels,
                        int x, int y, bool stays) {
  // The frame's own, held here: laying pixels could, as far as the compiler
  // knows, change them.
  unsigned char* const frame = target_->data;
  const int width = target_->width, height = target_->height, frame_stride = target_->stride;
  const std::pair<int, int>* const restored = stays && target_->restored ? target_->restored->data() : nullptr;
  const std::pair<int, int>* const touched = target_->touched->data();
  const std::pair<int, int>* const reach = restored && target_->reach ? target_->reach->data() : nullptr;
  if (reach && soft) soft_staying_seen_ = true;
  if (restore_pending_) {
    if (!stays) {
      lay_runs_restoring(runs, rows, pixels, x, y);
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
    if (kept && !run.opaque) keep_soft(row_y, x1, x2);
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
    if (!kept) touch(row_y, x1, x2);
  };
  if (!stays && soft) {
    lay_joined_runs(runs, pixels, x, y);
    return;
  }
  if (!restored) {
    for (const Run& run : runs) lay(run);
    return;
  }
  // A row of opaque runs that stay is passed over whole where what was
  // restored and what was drawn over in it lie clear of them: beyond them or
  // between two, as a sprite's window lies between its frame's runs.
  for (const RunRow& row : rows) {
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
      if (row.soft_to_before_gap > row.x1) keep_soft(row_y, x + row.soft_from, x + row.soft_to_before_gap);
      if (row.soft_from_after_gap < row.x2) keep_soft(row_y, x + row.soft_from_after_gap, x + row.soft_to);
      continue;
    }
    for (int i = row.first; i < row.last; ++i) lay(runs[static_cast<std::size_t>(i)]);
  }
}

namespace {

void widen(std::pair<int, int>& span, int x1, int x2) {
  auto& [first, last] = span;
  if (first >= last)
    first = x1, last = x2;
  else
    first = std::min(first, x1), last = std::max(last, x2);
}

}  // namespace

void Renderer::touch(int y, int x1, int x2) {
  widen((*target_->touched)[static_cast<std::size_t>(y)], x1, x2);
  if (!target_->reach) return;
  const auto& reach = (*target_->reach)[static_cast<std::size_t>(y)];
  if (!(reach.first < reach.second && reach.first <= x1 && x2 <= reach.second)) reach_beyond(y, x1, x2);
}

void Renderer::keep_soft(int y, int x1, int x2) {
  const auto [reach_from, reach_to] = (*target_->reach)[static_cast<std::size_t>(y)];
  auto& [left, right] = (*target_->kept_soft_now)[static_cast<std::size_t>(y)];
  if (reach_from >= reach_to || x2 <= reach_from)
    left = std::max(left, std::min(target_->width, x2));
  else
    right = std::min(right, std::max(0, x1));
}

void Renderer::reach_beyond(int y, int x1, int x2) {
  // Over a soft run kept there, unless that was restored before this frame.
  const auto [restored_from, restored_to] = (*target_->restored)[static_cast<std::size_t>(y)];
  const auto [kept_left, kept_right] = target_->kept_soft[y];
  if (!(restored_from <= x1 && x2 <= restored_to) && (x1 < kept_left || x2 > kept_right)) kept_soft_drawn_over_ = true;
  widen((*target_->reach)[static_cast<std::size_t>(y)], x1, x2);
}

// Everything cairo itself draws into the frame lies in a box in user space.
void Renderer::touch_box(cairo_t* cr, double x, double y, double width, double height) {
  Bounds box;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  box.add_box(ctm, x, y, width, height);
  const double x1 = std::clamp(std::floor(box.x1) - 1, 0.0, double(target_->width));
  const double x2 = std::clamp(std::ceil(box.x2) + 1, 0.0, double(target_->width));
  const double y1 = std::clamp(std::floor(box.y1) - 1, 0.0, double(target_->height));
  const double y2 = std::clamp(std::ceil(box.y2) + 1, 0.0, double(target_->height));
  if (!(x1 < x2)) return;
  for (int row = static_cast<int>(y1); row < static_cast<int>(y2); ++row) touch(row, static_cast<int>(x1), static_cast<int>(x2));
}

// The bitmap points right; it turns about its pivot, which sits at the
// element's position and may lie outside the bitmap. Pivots are pixels, and
// a pixel turns about its centre: the dial's marks and the needle's own
// axis are drawn about the centres of their pivot pixels.
void Renderer::draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  const Converted* image = converted(e.resource_id, Use::plain, light);
  if (!image) return;
  cairo_matrix_t to_gauge;
  cairo_matrix_init_translate(&to_gauge, e.position.x + 0.5, e.position.y + 0.5);
  cairo_matrix_rotate(&to_gauge, state.angle * std::numbers::pi / 180.0);
  cairo_matrix_translate(&to_gauge, -(e.offset.x + 0.5), -(e.offset.y + 0.5));
  std::optional<TurnedRows> rows;
  if (!turned_rows(cr, *image, to_gauge, e.offset.x + 0.5, e.offset.y + 0.5, bilinear, nullptr, nullptr, rows)) return;
  if (target_) {
    lay_turned(*rows);
    return;
  }
  finish_restore();
  set_turned_source(cr, *rows);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The texture is seen only through the frame image's window pixels; the
// frame is drawn over it.
void Renderer::draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  const Converted* texture = converted(e.resource_id, Use::plain, light);
  cairo_surface_t* frame = surface(e.resource_id + 1, Use::sprite_frame, light);
  const Converted* window = converted(e.resource_id + 1, Use::sprite_window, Light::day);
  if (!texture || !frame || !window) return;
  const Placed* placed_window = placed_copy(cr, e.resource_id + 1, Use::sprite_window, Light::day, e.position.x,
                                       e.position.y, bilinear);
  const double frame_box[] = {static_cast<double>(e.position.x), static_cast<double>(e.position.y),
                              static_cast<double>(cairo_image_surface_get_width(frame)),
                              static_cast<double>(cairo_image_surface_get_height(frame))};

  // Texture pixels to gauge pixels: to the texture centre, along the texture's
  // own axes by the shift, turned counterclockwise about the frame's centre.
  cairo_matrix_t to_gauge;
  cairo_matrix_init_translate(&to_gauge, frame_box[0] + frame_box[2] / 2, frame_box[1] + frame_box[3] / 2);
  cairo_matrix_rotate(&to_gauge, -state.rotation * std::numbers::pi / 180.0);
  cairo_matrix_translate(&to_gauge, state.shift.dx, state.shift.dy);
  cairo_matrix_translate(&to_gauge, -e.offset.x, -e.offset.y);
  std::optional<TurnedRows> rows;
  if (!turned_rows(cr, *texture, to_gauge, e.offset.x - state.shift.dx, e.offset.y - state.shift.dy, bilinear, frame_box,
                   placed_window, rows)) {
  } else if (target_ && placed_window) {
    lay_turned(*rows, placed_window);
  } else {
    finish_restore();
    if (target_) touch_box(cr, frame_box[0], frame_box[1], frame_box[2], frame_box[3]);
    set_turned_source(cr, *rows, placed_window);
    if (placed_window) {
      cairo_identity_matrix(cr);
      cairo_mask_surface(cr, placed_window->surface, placed_window->x, placed_window->y);
    } else {
      cairo_pattern_t* through = cairo_pattern_create_for_surface(window->surface);
      cairo_matrix_t at_frame;
      cairo_matrix_init_translate(&at_frame, -e.position.x, -e.position.y);
      cairo_pattern_set_matrix(through, &at_frame);
      cairo_pattern_set_filter(through, filter_for(bilinear));
      cairo_mask(cr, through);
      cairo_pattern_destroy(through);
    }
    cairo_restore(cr);
  }
  finish_restore();
  paint_placed(cr, e.resource_id + 1, Use::sprite_frame, light, e.position.x, e.position.y, bilinear, true);
}


// Left-aligned in its box and cut at the box's edges; the background stays
// transparent.
void Renderer::draw_string(cairo_t* cr, const ElementState& state, Light light) {
  const auto& text = *reinterpret_cast<const ELEMENT_STRING*>(state.element);
  if (state.text.empty() || text.box_size.x <= 0 || text.box_size.y <= 0) return;
  const std::uint32_t bgr = text.fg_color;
  const std::uint32_t rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  if (rgb == PURE_BLACK) return;
  const Tint& tint = light == Light::day ? DAYLIGHT : light == Light::dim ? DIM_CABIN : PANEL_LIGHT;
  const std::uint32_t lit = tinted(rgb, tint);

  cairo_scaled_font_t* font = fonts_.scaled_font(text);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  thread_local std::string utf8;
  panel_text_as_utf8(utf8, state.text);

  // Cairo trusts a glyph's reported extents when deciding to clip, and a
  // hinted glyph can reach a row beyond them: the text goes through a group
  // no larger than the box.
  if (target_) touch_box(cr, state.element->position.x, state.element->position.y, text.box_size.x, text.box_size.y);
  cairo_save(cr);
  cairo_rectangle(cr, state.element->position.x, state.element->position.y, text.box_size.x, text.box_size.y);
  cairo_clip(cr);
  cairo_push_group(cr);
  cairo_set_scaled_font(cr, font);
  cairo_set_source_rgb(cr, ((lit >> 16) & 0xFF) / 255.0, ((lit >> 8) & 0xFF) / 255.0, (lit & 0xFF) / 255.0);
  cairo_move_to(cr, state.element->position.x, state.element->position.y + extents.ascent);
  cairo_show_text(cr, utf8.c_str());
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

namespace {

// A slider or sprite shifted, or a needle or sprite turned, by something that
// is not a finite number stands nowhere on the gauge.
bool placed(const ElementState& state) {
  switch (state.element->element_type) {
    case ELEMENT_TYPE_NEEDLE:
      return std::isfinite(state.angle);
    case ELEMENT_TYPE_SLIDER:
      return std::isfinite(state.shift.dx) && std::isfinite(state.shift.dy);
    case ELEMENT_TYPE_SPRITE:
      return std::isfinite(state.shift.dx) && std::isfinite(state.shift.dy) && std::isfinite(state.rotation);
    default:
      return true;
  }
}

}  // namespace

void Renderer::draw(cairo_t* cr, const GaugeInstance& instance, Lighting lighting) {
  draw(cr, instance.elements(), lighting);
}

void Renderer::draw(cairo_t* cr, std::span<const ElementState> elements, Lighting lighting) {
  for (const ElementState& state : elements) {
    if (!state.visible || !placed(state)) continue;
    const ELEMENT_HEADER& e = *state.element;
    const Light light = lighting == Lighting::day             ? Light::day
                        : (e.image_flags & IMAGE_USE_LUMINOUS) ? Light::lit
                                                               : Light::dim;
    const bool bilinear = (e.image_flags & IMAGE_BILINEAR_COLOR) != 0;
    // What the last frame drew is restored before anything else is drawn,
    // but for a first needle, sprite, icon or slider, which restores it as
    // it goes.
    if (e.element_type == ELEMENT_TYPE_STATIC_IMAGE || e.element_type == ELEMENT_TYPE_STRING) finish_restore();
    switch (e.element_type) {
      case ELEMENT_TYPE_STATIC_IMAGE:
        draw_bitmap(cr, e.resource_id, e.position.x, e.position.y, light, bilinear, true);
        break;
      case ELEMENT_TYPE_SLIDER:
        draw_bitmap(cr, e.resource_id, e.position.x + state.shift.dx, e.position.y + state.shift.dy, light, bilinear);
        break;
      case ELEMENT_TYPE_ICON:
        if (state.resource_drawn != NO_RESOURCE)
          draw_bitmap(cr, state.resource_drawn, e.position.x, e.position.y, light, bilinear);
        break;
      case ELEMENT_TYPE_NEEDLE:
        draw_needle(cr, state, light, bilinear);
        break;
      case ELEMENT_TYPE_SPRITE:
        draw_sprite(cr, state, light, bilinear);
        break;
      case ELEMENT_TYPE_STRING:
        draw_string(cr, state, light);
        break;
    }
    finish_restore();
  }
}

Image Renderer::render(const GaugeInstance& instance, const RenderOptions& options) {
  return render(instance.elements(), options);
}

namespace {

bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Whether two states of one element draw alike.
bool draws_alike(const ElementState& a, const ElementState& b) {
  if (a.element != b.element || a.visible != b.visible) return false;
  switch (a.element->element_type) {
    case ELEMENT_TYPE_NEEDLE:
      return same_number(a.angle, b.angle);
    case ELEMENT_TYPE_SLIDER:
      return same_number(a.shift.dx, b.shift.dx) && same_number(a.shift.dy, b.shift.dy);
    case ELEMENT_TYPE_SPRITE:
      return same_number(a.shift.dx, b.shift.dx) && same_number(a.shift.dy, b.shift.dy) &&
             same_number(a.rotation, b.rotation);
    case ELEMENT_TYPE_ICON:
      return a.resource_drawn == b.resource_drawn;
    case ELEMENT_TYPE_STRING:
      return a.text == b.text;
    default:
      return true;
  }
}

bool same_options(const RenderOptions& a, const RenderOptions& b) {
  return a.width == b.width && a.height == b.height && a.lighting == b.lighting && a.left == b.left && a.top == b.top &&
         a.drawn_width == b.drawn_width && a.drawn_height == b.drawn_height && a.backdrop == b.backdrop;
}

void copy_pixels(const Image& from, Image& to) {
  cairo_surface_flush(from.surface());
  cairo_surface_flush(to.surface());
  std::memcpy(cairo_image_surface_get_data(to.surface()), cairo_image_surface_get_data(from.surface()),
              static_cast<std::size_t>(cairo_image_surface_get_stride(from.surface())) * from.height());
  cairo_surface_mark_dirty(to.surface());
}

}  // namespace

Image Renderer::render(std::span<const ElementState> elements, const RenderOptions& options) {
  const bool native = options.width <= 0 || options.height <= 0;
  // The base layer is copied over all of it.
  Image image = Image::uncleared(native ? native_.width : options.width, native ? native_.height : options.height);
  draw_frame(image, elements, options);
  return image;
}

const Image& Renderer::frame(const GaugeInstance& instance, const RenderOptions& options) {
  return frame(instance.elements(), options);
}

// A frame whose elements all draw as in the kept frame is the kept frame.
const Image& Renderer::frame(std::span<const ElementState> elements, const RenderOptions& options) {
  const bool native = options.width <= 0 || options.height <= 0;
  const int width = native ? native_.width : options.width, height = native ? native_.height : options.height;
  if (frame_ && same_options(options, frame_options_) && elements.size() == frame_elements_.size() &&
      std::equal(elements.begin(), elements.end(), frame_elements_.begin(), draws_alike))
    return *frame_;
  if (!frame_ || frame_->width() != width || frame_->height() != height) {
    drop_frame_cr();
    frame_ = std::make_unique<Image>(width, height);
    frame_base_generation_ = -1;
  }
  frame_elements_.clear();
  // The kept frame is the base layer wherever its elements did not draw,
  // but for the opaque parts of bitmaps that stay: on the same base layer,
  // only what they drew is restored. Where an element that draws a bitmap
  // that stays comes or goes, all of it.
  base_layer(elements, options, width, height);
  staying_.assign(elements.size(), false);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const ElementState& state = elements[i];
    const auto type = state.element->element_type;
    staying_[i] = (type == ELEMENT_TYPE_STATIC_IMAGE || type == ELEMENT_TYPE_SPRITE) && state.visible && placed(state);
  }
  const bool kept = frame_base_generation_ == base_generation_ && staying_ == frame_staying_;
  constexpr std::pair<int, int> NO_KEPT_SOFT{INT_MIN, INT_MAX};
  if (!kept) {
    frame_touched_.assign(static_cast<std::size_t>(height), {0, width});
    frame_reach_.assign(static_cast<std::size_t>(height), {0, 0});
    frame_kept_soft_.assign(static_cast<std::size_t>(height), NO_KEPT_SOFT);
    soft_staying_ = true;  // until a frame finds none
  }
  frame_base_generation_ = -1;
  frame_staying_.clear();
  kept_soft_drawn_over_ = false;
  soft_staying_seen_ = false;
  if (soft_staying_) kept_soft_now_.assign(static_cast<std::size_t>(height), NO_KEPT_SOFT);
  draw_frame(*frame_, elements, options, &frame_touched_);
  if (kept_soft_drawn_over_) {
    frame_touched_.assign(static_cast<std::size_t>(height), {0, width});
    kept_soft_now_.assign(static_cast<std::size_t>(height), NO_KEPT_SOFT);
    draw_frame(*frame_, elements, options, &frame_touched_);
  }
  if (soft_staying_) frame_kept_soft_.swap(kept_soft_now_);
  soft_staying_ = soft_staying_seen_;
  frame_staying_.swap(staying_);
  frame_base_generation_ = base_generation_;
  frame_elements_.assign(elements.begin(), elements.end());
  frame_options_ = options;
  return *frame_;
}

void Renderer::place(cairo_t* cr, const RenderOptions& options, int width, int height) const {
  const double drawn_width = options.drawn_width > 0 ? options.drawn_width : width;
  const double drawn_height = options.drawn_height > 0 ? options.drawn_height : height;
  if (options.left != 0 || options.top != 0) cairo_translate(cr, options.left, options.top);
  if (drawn_width != native_.width || drawn_height != native_.height)
    cairo_scale(cr, drawn_width / native_.width, drawn_height / native_.height);
}

const Renderer::BaseLayer& Renderer::base_layer(std::span<const ElementState> elements, const RenderOptions& options,
                                                int width, int height) {
  std::size_t count = 0;
  while (count < elements.size() && elements[count].element->element_type == ELEMENT_TYPE_STATIC_IMAGE &&
         elements[count].visible)
    ++count;
  if (base_.image && base_.width == width && base_.height == height && same_options(base_.options, options) &&
      base_.elements == count)
    return base_;
  ++base_generation_;
  base_.image = std::make_unique<Image>(width, height);
  base_.width = width, base_.height = height, base_.options = options, base_.elements = count;
  if (options.backdrop) {
    if (options.backdrop->width() != width || options.backdrop->height() != height)
      throw HostError("a backdrop of " + std::to_string(options.backdrop->width()) + "x" +
                      std::to_string(options.backdrop->height()) + " pixels under a frame of " + std::to_string(width) +
                      "x" + std::to_string(height));
    copy_pixels(*options.backdrop, *base_.image);
  }
  cairo_t* cr = cairo_create(base_.image->surface());
  place(cr, options, width, height);
  draw(cr, elements.first(count), options.lighting);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    base_.image.reset();
    throw HostError(std::string("drawing failed: ") + cairo_status_to_string(status));
  }
  cairo_surface_flush(base_.image->surface());
  const unsigned char* data = cairo_image_surface_get_data(base_.image->surface());
  const int stride = cairo_image_surface_get_stride(base_.image->surface());
  base_.shown.assign(static_cast<std::size_t>(height), {0, 0});
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    int first = 0, last = width;
    while (first < width && row[first] == 0) ++first;
    while (last > first && row[last - 1] == 0) --last;
    if (first < last) base_.shown[static_cast<std::size_t>(y)] = {first, last};
  }
  return base_;
}

void Renderer::drop_frame_cr() {
  if (frame_cr_) cairo_destroy(frame_cr_);
  frame_cr_ = nullptr;
}

void Renderer::draw_frame(Image& image, std::span<const ElementState> elements, const RenderOptions& options,
                          std::vector<std::pair<int, int>>* touched) {
  const int width = image.width(), height = image.height();
  const BaseLayer& base = base_layer(elements, options, width, height);
  std::vector<std::pair<int, int>> whole;
  const std::vector<std::pair<int, int>>* restored = nullptr;
  if (touched) {
    // Restored as the first element is drawn, or before.
    cairo_surface_flush(base.image->surface());
    frame_restored_.swap(*touched);
    frame_unrestored_ = frame_restored_;
    restored = &frame_restored_;
  } else {
    copy_pixels(*base.image, image);
    touched = &whole;
  }
  touched->assign(static_cast<std::size_t>(height), {0, 0});
  // Pixels are written straight into the image from here on: cairo must not
  // take it for the blank image it was made as.
  cairo_surface_flush(image.surface());
  cairo_surface_mark_dirty(image.surface());
  const Target target{cairo_image_surface_get_data(image.surface()), width, height,
                      cairo_image_surface_get_stride(image.surface()), touched, restored,
                      cairo_image_surface_get_data(base.image->surface()), restored ? &frame_unrestored_ : nullptr,
                      base.shown.data(), restored && soft_staying_ ? &frame_reach_ : nullptr,
                      restored ? frame_kept_soft_.data() : nullptr, restored ? &kept_soft_now_ : nullptr};
  restore_pending_ = restored != nullptr;
  // The kept frame's own, made once and set back to no transformation.
  const bool kept = &image == frame_.get();
  if (kept && !frame_cr_) frame_cr_ = cairo_create(image.surface());
  cairo_t* cr = kept ? frame_cr_ : cairo_create(image.surface());
  if (kept) {
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
  }
  place(cr, options, width, height);
  target_ = &target;
  try {
    draw(cr, elements.subspan(base.elements), options.lighting);
    finish_restore();
  } catch (...) {
    restore_pending_ = false;
    target_ = nullptr;
    if (kept)
      drop_frame_cr();
    else
      cairo_destroy(cr);
    throw;
  }
  target_ = nullptr;
  const cairo_status_t status = cairo_status(cr);
  if (kept && status != CAIRO_STATUS_SUCCESS)
    drop_frame_cr();
  else if (!kept)
    cairo_destroy(cr);
  cairo_surface_mark_dirty(image.surface());
  if (status != CAIRO_STATUS_SUCCESS) throw HostError(std::string("drawing failed: ") + cairo_status_to_string(status));
  cairo_surface_flush(image.surface());
}

}  // namespace host
