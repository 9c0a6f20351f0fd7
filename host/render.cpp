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
#include <vector>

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
  for (auto& [key, surface] : surfaces_) cairo_surface_destroy(surface);
  for (auto& [key, font] : scaled_fonts_) cairo_scaled_font_destroy(font);
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
}

cairo_surface_t* Renderer::surface(ID id, Use use, Light light) {
  const auto key = std::make_tuple(id, use, light);
  if (auto found = surfaces_.find(key); found != surfaces_.end()) return found->second;
  const Bitmap* bitmap = module_.bitmap(id);
  if (!bitmap) return surfaces_[key] = nullptr;

  const Tint& tint = light == Light::day ? DAYLIGHT : light == Light::dim ? DIM_CABIN : PANEL_LIGHT;
  cairo_surface_t* converted = cairo_image_surface_create(use == Use::sprite_window ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                                          bitmap->width, bitmap->height);
  unsigned char* data = cairo_image_surface_get_data(converted);
  const int stride = cairo_image_surface_get_stride(converted);
  for (int y = 0; y < bitmap->height; ++y) {
    unsigned char* row = data + y * stride;
    for (int x = 0; x < bitmap->width; ++x) {
      const std::uint32_t rgb = bitmap->at(x, y) & 0xFFFFFF;
      if (use == Use::sprite_window) {
        row[x] = rgb == SPRITE_WINDOW ? 0xFF : 0x00;
        continue;
      }
      const bool transparent = rgb == PURE_BLACK || (use == Use::sprite_frame && rgb == SPRITE_WINDOW);
      const std::uint32_t argb = transparent ? 0 : 0xFF000000u | tinted(rgb, tint);
      std::memcpy(row + 4 * x, &argb, sizeof argb);
    }
  }
  cairo_surface_mark_dirty(converted);
  return surfaces_[key] = converted;
}

void Renderer::draw_bitmap(cairo_t* cr, ID id, double x, double y, Light light, bool bilinear) {
  if (cairo_surface_t* image = surface(id, Use::plain, light)) paint_bitmap(cr, image, x, y, bilinear);
}

// The bitmap points right; it turns about its pivot, which sits at the
// element's position and may lie outside the bitmap.
void Renderer::draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  cairo_surface_t* image = surface(e.resource_id, Use::plain, light);
  if (!image) return;
  cairo_save(cr);
  cairo_translate(cr, e.position.x, e.position.y);
  cairo_rotate(cr, state.angle * std::numbers::pi / 180.0);
  // A needle stands on transparency: its edge may fade into it, which keeps
  // the turned drawing on cairo's quick path.
  cairo_set_source_surface(cr, image, -e.offset.x, -e.offset.y);
  cairo_pattern_set_filter(cairo_get_source(cr), filter_for(bilinear));
  cairo_paint(cr);
  cairo_restore(cr);
}

// The texture is seen only through the frame image's window pixels; the
// frame is drawn over it.
void Renderer::draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  cairo_surface_t* texture = surface(e.resource_id, Use::plain, light);
  cairo_surface_t* frame = surface(e.resource_id + 1, Use::sprite_frame, light);
  cairo_surface_t* window = surface(e.resource_id + 1, Use::sprite_window, Light::day);
  if (!texture || !frame || !window) return;
  const double centre_x = e.position.x + cairo_image_surface_get_width(frame) / 2.0;
  const double centre_y = e.position.y + cairo_image_surface_get_height(frame) / 2.0;

  // Texture pixels to gauge pixels: to the texture centre, along the texture's
  // own axes by the shift, turned counterclockwise about the frame's centre.
  cairo_matrix_t placement;
  cairo_matrix_init_translate(&placement, centre_x, centre_y);
  cairo_matrix_rotate(&placement, -state.rotation * std::numbers::pi / 180.0);
  cairo_matrix_translate(&placement, state.shift.dx, state.shift.dy);
  cairo_matrix_translate(&placement, -e.offset.x, -e.offset.y);
  if (cairo_matrix_invert(&placement) == CAIRO_STATUS_SUCCESS) {
    cairo_pattern_t* moving = cairo_pattern_create_for_surface(texture);
    cairo_pattern_set_matrix(moving, &placement);
    cairo_pattern_set_filter(moving, filter_for(bilinear));
    cairo_pattern_t* through = cairo_pattern_create_for_surface(window);
    cairo_matrix_t at_frame;
    cairo_matrix_init_translate(&at_frame, -e.position.x, -e.position.y);
    cairo_pattern_set_matrix(through, &at_frame);
    cairo_pattern_set_filter(through, filter_for(bilinear));
    cairo_set_source(cr, moving);
    cairo_mask(cr, through);
    cairo_pattern_destroy(through);
    cairo_pattern_destroy(moving);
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
