#include "fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>

#include "host_error.h"

namespace host {

namespace {

struct FontSubstitute {
  const char* face;
  const char* family;
  // Where the face is a narrow one and its stand-in is not: how far apart,
  // as a share of the glyph cell's height, the stand-in's digits are set.
  // 0 keeps the stand-in's own width.
  double digit_advance = 0;
};

// Faces the gauges name that a free system rarely has, and what stands in:
// a face with the same metrics, and a seven-segment display face condensed
// to the narrow digits of a panel display.
constexpr FontSubstitute FONT_SUBSTITUTES[] = {
    {"Courier New", "Liberation Mono"},
    {"Quartz", "DSEG7 Classic", 0.55},
};

const FontSubstitute* substitute_for(const std::string& face) {
  for (const FontSubstitute& substitute : FONT_SUBSTITUTES)
    if (strcasecmp(face.c_str(), substitute.face) == 0) return &substitute;
  return nullptr;
}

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
  const FontSubstitute* substitute = substitute_for(face);
  return substitute ? substitute->family : face;
}

void release_font_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

cairo_font_face_t* FontCache::font_face(const std::string& face, int weight) {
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
cairo_scaled_font_t* FontCache::scaled_font(const ELEMENT_STRING& text) {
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
  auto make = [&](double width, double size) {
    cairo_matrix_t font_matrix, ctm;
    cairo_matrix_init_scale(&font_matrix, width, size);
    cairo_matrix_init_identity(&ctm);
    return cairo_scaled_font_create(font, &font_matrix, &ctm, options);
  };
  cairo_scaled_font_t* trial = make(height, height);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(trial, &extents);
  const double cell = extents.ascent + extents.descent;
  const double size = cell > 0 ? height * height / cell : height;
  double width = size;
  // A stand-in for a narrow face keeps the cell's height and sets its digits
  // as far apart as the narrow face would: the digit zero's advance measured.
  const FontSubstitute* substitute = substitute_for(face);
  if (substitute && substitute->digit_advance > 0 && font_family_for(face) == substitute->family) {
    cairo_text_extents_t zero;
    cairo_scaled_font_text_extents(trial, "0", &zero);
    // The trial is set at the box height: advances grow with the font's width.
    if (zero.x_advance > 0) width = substitute->digit_advance * height * height / zero.x_advance;
  }
  cairo_scaled_font_t* fitted = make(width, size);
  cairo_scaled_font_destroy(trial);
  cairo_font_options_destroy(options);
  scaled_fonts_[key] = fitted;
  return fitted;
}

FontCache::~FontCache() {
  for (auto& [key, font] : scaled_fonts_) cairo_scaled_font_destroy(font);
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
}

}  // namespace host
