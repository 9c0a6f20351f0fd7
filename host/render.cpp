#include "render.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <strings.h>

namespace host {

// ---------------------------------------------------------------- Image

Image::Image(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    throw HostError("cannot make an image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
}

Image::Image(cairo_surface_t* adopted) : surface_(adopted) {}

Image::Image(Image&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }

Image& Image::operator=(Image&& other) noexcept {
  std::swap(surface_, other.surface_);
  return *this;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

int Image::width() const { return cairo_image_surface_get_width(surface_); }
int Image::height() const { return cairo_image_surface_get_height(surface_); }

Rgba Image::pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, sizeof argb);
  const unsigned a = argb >> 24;
  auto undo = [a](unsigned premultiplied) {
    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (premultiplied * 255 + a / 2) / a));
  };
  return {undo((argb >> 16) & 0xFF), undo((argb >> 8) & 0xFF), undo(argb & 0xFF), static_cast<std::uint8_t>(a)};
}

Image Image::read_png(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw HostError("cannot read the PNG image " + path);
  }
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    // Opaque files come in as RGB24: carry them over so that every pixel reads the same way.
    Image image(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return image;
  }
  return Image(surface);
}

namespace {

cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void Image::write_png(const std::string& path) const {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw HostError("cannot write " + path + ": " + std::strerror(errno));
  // A temporary file is private; the finished image is as readable as any new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    close(fd);
    std::remove(temporary.c_str());
    throw HostError("cannot write " + path + ": " + std::strerror(error));
  }
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface_, write_to_file, file);
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (status != CAIRO_STATUS_SUCCESS || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = status != CAIRO_STATUS_SUCCESS || !closed ? error : errno;
    std::remove(temporary.c_str());
    throw HostError("cannot write " + path + ": " + std::strerror(reason));
  }
}

// ---------------------------------------------------------------- fonts

namespace {

struct FontSubstitute {
  const char* face;
  const char* family;
};

// Faces the gauges name that a free system rarely has, and what stands in:
// a face with the same metrics, and a seven-segment display face.
constexpr FontSubstitute FONT_SUBSTITUTES[] = {
    {"Courier New", "Liberation Mono"},
    {"Quartz", "DSEG7 Classic"},
};

bool fontconfig_has_family(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

std::string font_family_for(const std::string& face) {
  if (fontconfig_has_family(face)) return face;
  for (const FontSubstitute& substitute : FONT_SUBSTITUTES)
    if (strcasecmp(face.c_str(), substitute.face) == 0) return substitute.family;
  return face;
}

void release_font_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

cairo_font_face_t* Renderer::font_face(const std::string& face, int weight) {
  const auto key = std::make_pair(face, weight);
  if (auto found = faces_.find(key); found != faces_.end()) return found->second;
  const std::string family = font_family_for(face);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!matched) throw HostError("no font on this system can stand in for \"" + face + "\"");
  cairo_font_face_t* font = cairo_ft_font_face_create_for_pattern(matched);
  FcPatternDestroy(matched);
  faces_[key] = font;
  return font;
}

// Font size 0: the glyph cell, ascent and descent together, fills the box height.
cairo_scaled_font_t* Renderer::scaled_font(const ELEMENT_STRING& text) {
  const std::string face = text.font_name ? text.font_name : "";
  const int height = std::max(1, static_cast<int>(text.box_size.y));
  const auto key = std::make_tuple(face, static_cast<int>(text.font_weight), height);
  if (auto found = scaled_fonts_.find(key); found != scaled_fonts_.end()) return found->second;

  cairo_font_face_t* font = font_face(face, text.font_weight);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Unhinted, glyphs stay where their outlines are, inside the cell fitted to the box.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  auto make = [&](double size) {
    cairo_matrix_t font_matrix, ctm;
    cairo_matrix_init_scale(&font_matrix, size, size);
    cairo_matrix_init_identity(&ctm);
    return cairo_scaled_font_create(font, &font_matrix, &ctm, options);
  };
  cairo_scaled_font_t* trial = make(height);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(trial, &extents);
  const double cell = extents.ascent + extents.descent;
  cairo_scaled_font_t* fitted = cell > 0 ? make(height * height / cell) : cairo_scaled_font_reference(trial);
  cairo_scaled_font_destroy(trial);
  cairo_font_options_destroy(options);
  scaled_fonts_[key] = fitted;
  return fitted;
}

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

void paint_bitmap(cairo_t* cr, cairo_surface_t* image, double x, double y, bool bilinear) {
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
  if (scratch_) cairo_surface_destroy(scratch_);
  for (auto& [key, bitmap] : surfaces_) cairo_surface_destroy(bitmap.surface);
  for (auto& [key, font] : scaled_fonts_) cairo_scaled_font_destroy(font);
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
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
  return &result;
}

cairo_surface_t* Renderer::surface(ID id, Use use, Light light) {
  const Converted* found = converted(id, use, light);
  return found ? found->surface : nullptr;
}

void Renderer::draw_bitmap(cairo_t* cr, ID id, double x, double y, Light light, bool bilinear) {
  if (cairo_surface_t* image = surface(id, Use::plain, light)) paint_bitmap(cr, image, x, y, bilinear);
}

namespace {

// Cairo's image backend samples turned bitmaps bilinearly on a slow general
// path (tens of nanoseconds a pixel); these samplers do the same work on
// premultiplied pixels several times faster.
struct Pixels {
  const unsigned char* data;
  int width, height, stride;

  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::uint32_t p;
    std::memcpy(&p, data + y * stride + 4 * x, sizeof p);
    return p;
  }
};

// A pixel's four channels spread into 16-bit lanes of one word, so that one
// multiplication weighs them all: blue, red, green, alpha from the bottom.
std::uint64_t spread(std::uint32_t p) {
  return (p & 0x00FF00FFu) | (static_cast<std::uint64_t>(p & 0xFF00FF00u) << 24);
}

std::uint32_t gather(std::uint64_t lanes) {
  return static_cast<std::uint32_t>((lanes & 0x00FF00FFu) | ((lanes >> 24) & 0xFF00FF00u));
}

// Weight t of 256 on b; every lane stays below 0xFF00, so none carries.
std::uint64_t blend(std::uint64_t a, std::uint64_t b, std::uint64_t t) {
  return ((a * (256 - t) + b * t) >> 8) & 0x00FF00FF00FF00FFull;
}

std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, std::uint32_t tx,
                       std::uint32_t ty) {
  return gather(blend(blend(spread(p00), spread(p10), tx), blend(spread(p01), spread(p11), tx), ty));
}

// Positions in 16.16 fixed point, in pixel units of the source; the stepping
// along a row stays within a thousandth of a pixel of the exact position.
using Fixed = std::int32_t;
constexpr double FIXED_ONE = 65536.0;
// Far enough outside any bitmap to read as transparent, within Fixed's range.
constexpr double FIXED_LIMIT = 30000.0;

// (u, v) with pixel centres at whole numbers.
std::uint32_t sample_bilinear(const Pixels& src, Fixed u, Fixed v) {
  const int x = u >> 16, y = v >> 16;
  const auto tx = static_cast<std::uint32_t>(u >> 8) & 0xFF, ty = static_cast<std::uint32_t>(v >> 8) & 0xFF;
  if (static_cast<unsigned>(x) < static_cast<unsigned>(src.width - 1) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(src.height - 1)) {
    const unsigned char* row = src.data + y * src.stride + 4 * x;
    std::uint32_t p[4];
    std::memcpy(p, row, 8);
    std::memcpy(p + 2, row + src.stride, 8);
    // Most of a dial is one colour: nothing to weigh there.
    if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) return p[0];
    return bilinear(p[0], p[1], p[2], p[3], tx, ty);
  }
  if (x < -1 || y < -1 || x >= src.width || y >= src.height) return 0;
  return bilinear(src.at(x, y), src.at(x + 1, y), src.at(x, y + 1), src.at(x + 1, y + 1), tx, ty);
}

// (u, v) with pixel edges at whole numbers.
std::uint32_t sample_nearest(const Pixels& src, Fixed u, Fixed v) { return src.at(u >> 16, v >> 16); }

// The steps i in [0, count) for which lo <= start + i * step < hi, widened by
// a step each way: the samplers themselves test exactly.
std::pair<int, int> steps_within(double lo, double hi, double start, double step, int count) {
  if (std::abs(step) < 1e-9) return start >= lo && start < hi ? std::make_pair(0, count) : std::make_pair(0, 0);
  double a = (lo - start) / step, b = (hi - start) / step;
  if (a > b) std::swap(a, b);
  const double first = std::max(0.0, std::floor(a) - 1), last = std::min(double(count), std::ceil(b) + 1);
  return first < last ? std::make_pair(int(first), int(last)) : std::make_pair(0, 0);
}

struct Bounds {
  double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;

  void add(const cairo_matrix_t& m, double x, double y) {
    cairo_matrix_transform_point(&m, &x, &y);
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  void add_box(const cairo_matrix_t& m, double x, double y, double w, double h) {
    add(m, x, y), add(m, x + w, y), add(m, x, y + h), add(m, x + w, y + h);
  }
  void intersect(const Bounds& o) {
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1), x2 = std::min(x2, o.x2), y2 = std::min(y2, o.y2);
  }
};

}  // namespace

bool Renderer::set_turned_source(cairo_t* cr, const Converted& image, const cairo_matrix_t& to_gauge, bool bilinear,
                                 const double* within, const Converted* window, PIXPOINT window_at) {
  if (image.x2 <= image.x1) return false;
  cairo_matrix_t ctm, to_device;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_multiply(&to_device, &to_gauge, &ctm);
  cairo_matrix_t from_device = to_device;
  if (cairo_matrix_invert(&from_device) != CAIRO_STATUS_SUCCESS) return false;

  const Pixels src{cairo_image_surface_get_data(image.surface), cairo_image_surface_get_width(image.surface),
                   cairo_image_surface_get_height(image.surface), cairo_image_surface_get_stride(image.surface)};
  // Only the bitmap's drawn part, and a pixel round it for the filter.
  Bounds lands;
  lands.add_box(to_device, image.x1 - 1, image.y1 - 1, image.x2 - image.x1 + 2, image.y2 - image.y1 + 2);
  if (within) {
    Bounds box;
    box.add_box(ctm, within[0], within[1], within[2], within[3]);
    lands.intersect(box);
  }
  Bounds clip;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &clip.x1, &clip.y1, &clip.x2, &clip.y2);
  cairo_restore(cr);
  lands.intersect(clip);
  if (!(lands.x2 > lands.x1 && lands.y2 > lands.y1)) return false;
  const int x0 = static_cast<int>(std::floor(lands.x1)), y0 = static_cast<int>(std::floor(lands.y1));
  const int width = static_cast<int>(std::ceil(lands.x2)) - x0, height = static_cast<int>(std::ceil(lands.y2)) - y0;
  if (width <= 0 || height <= 0) return false;

  if (!scratch_ || cairo_image_surface_get_width(scratch_) < width || cairo_image_surface_get_height(scratch_) < height) {
    const int w = scratch_ ? std::max(width, cairo_image_surface_get_width(scratch_)) : width;
    const int h = scratch_ ? std::max(height, cairo_image_surface_get_height(scratch_)) : height;
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  }
  cairo_surface_flush(scratch_);
  unsigned char* out = cairo_image_surface_get_data(scratch_);
  const int out_stride = cairo_image_surface_get_stride(scratch_);

  // A window drawn on whole device pixels tells which pixels can show at all.
  const bool window_spans = window && on_whole_pixels(cr, window_at.x, window_at.y);
  const int window_x = window_spans ? static_cast<int>(ctm.x0) + window_at.x - x0 : 0;
  const int window_y = window_spans ? static_cast<int>(ctm.y0) + window_at.y - y0 : 0;

  const double centre_shift = bilinear ? 0.5 : 0.0;
  auto fixed = [](double value) { return static_cast<Fixed>(std::lround(std::clamp(value, -FIXED_LIMIT, FIXED_LIMIT) * FIXED_ONE)); };
  const Fixed step_u = fixed(from_device.xx), step_v = fixed(from_device.yx);
  for (int j = 0; j < height; ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + j * out_stride);
    // Each device pixel samples the source under its centre.
    const double dx = x0 + 0.5, dy = y0 + j + 0.5;
    const double u0 = from_device.xx * dx + from_device.xy * dy + from_device.x0 - centre_shift;
    const double v0 = from_device.yx * dx + from_device.yy * dy + from_device.y0 - centre_shift;
    auto [first, last] = steps_within(image.x1 - 1, image.x2, u0, from_device.xx, width);
    const auto [first_v, last_v] = steps_within(image.y1 - 1, image.y2, v0, from_device.yx, width);
    first = std::max(first, first_v), last = std::min(last, last_v);
    if (window_spans) {
      const int window_row = j - window_y;
      const auto span = window_row >= 0 && window_row < static_cast<int>(window->row_spans.size())
                            ? window->row_spans[static_cast<std::size_t>(window_row)]
                            : std::make_pair(0, 0);
      first = std::max(first, span.first + window_x), last = std::min(last, span.second + window_x);
    }
    if (last <= first) {
      std::memset(row, 0, 4 * static_cast<std::size_t>(width));
      continue;
    }
    std::memset(row, 0, 4 * static_cast<std::size_t>(first));
    std::memset(row + last, 0, 4 * static_cast<std::size_t>(width - last));
    Fixed u = fixed(u0 + first * from_device.xx), v = fixed(v0 + first * from_device.yx);
    if (bilinear)
      for (int i = first; i < last; ++i, u += step_u, v += step_v) row[i] = sample_bilinear(src, u, v);
    else
      for (int i = first; i < last; ++i, u += step_u, v += step_v) row[i] = sample_nearest(src, u, v);
  }
  cairo_surface_mark_dirty_rectangle(scratch_, 0, 0, width, height);

  // Scratch pixels sit one to one on device pixels, from (x0, y0).
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, x0, y0, width, height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, scratch_, x0, y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_matrix(cr, &ctm);
  return true;
}

// The bitmap points right; it turns about its pivot, which sits at the
// element's position and may lie outside the bitmap.
void Renderer::draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  const Converted* image = converted(e.resource_id, Use::plain, light);
  if (!image) return;
  cairo_matrix_t to_gauge;
  cairo_matrix_init_translate(&to_gauge, e.position.x, e.position.y);
  cairo_matrix_rotate(&to_gauge, state.angle * std::numbers::pi / 180.0);
  cairo_matrix_translate(&to_gauge, -e.offset.x, -e.offset.y);
  if (!set_turned_source(cr, *image, to_gauge, bilinear)) return;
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
  if (set_turned_source(cr, *texture, to_gauge, bilinear, frame_box, window, e.position)) {
    cairo_pattern_t* through = cairo_pattern_create_for_surface(window->surface);
    cairo_matrix_t at_frame;
    cairo_matrix_init_translate(&at_frame, -e.position.x, -e.position.y);
    cairo_pattern_set_matrix(through, &at_frame);
    cairo_pattern_set_filter(through, filter_for(bilinear));
    cairo_mask(cr, through);
    cairo_pattern_destroy(through);
    cairo_restore(cr);
  }
  paint_bitmap(cr, frame, e.position.x, e.position.y, bilinear);
}

namespace {

// The panel's text is single-byte; cairo wants UTF-8.
void append_as_utf8(std::string& out, const std::string& text) {
  out.clear();
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

}  // namespace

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

  cairo_scaled_font_t* font = scaled_font(text);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  thread_local std::string utf8;
  append_as_utf8(utf8, state.text);

  // Cairo trusts a glyph's reported extents when deciding to clip, and a
  // hinted glyph can reach a row beyond them: the text goes through a group
  // no larger than the box.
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

void Renderer::draw(cairo_t* cr, const GaugeInstance& instance, Lighting lighting) {
  for (const ElementState& state : instance.elements()) {
    if (!state.visible) continue;
    const ELEMENT_HEADER& e = *state.element;
    const Light light = lighting == Lighting::day             ? Light::day
                        : (e.image_flags & IMAGE_USE_LUMINOUS) ? Light::lit
                                                               : Light::dim;
    const bool bilinear = (e.image_flags & IMAGE_BILINEAR_COLOR) != 0;
    switch (e.element_type) {
      case ELEMENT_TYPE_STATIC_IMAGE:
        draw_bitmap(cr, e.resource_id, e.position.x, e.position.y, light, bilinear);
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
  }
}

Image Renderer::render(const GaugeInstance& instance, const RenderOptions& options) {
  const bool native = options.width <= 0 || options.height <= 0;
  Image image(native ? native_.width : options.width, native ? native_.height : options.height);
  cairo_t* cr = cairo_create(image.surface());
  if (!native) cairo_scale(cr, static_cast<double>(options.width) / native_.width,
                           static_cast<double>(options.height) / native_.height);
  draw(cr, instance, options.lighting);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) throw HostError(std::string("drawing failed: ") + cairo_status_to_string(status));
  cairo_surface_flush(image.surface());
  return image;
}

}  // namespace host
