// The master caution annunciator: a black frame round a square-cornered lens
// reading MASTER over CAUTION, dark grey when off, glowing orange with
// white and yellow letters when on.
#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace corvane_warning_lamp;

namespace {

constexpr double LENS_X = LENS_AREA.x, LENS_Y = LENS_AREA.y;
constexpr double LENS_WIDTH = LENS_AREA.width, LENS_HEIGHT = LENS_AREA.height;
constexpr Point LENS_CENTRE{LENS_X + LENS_WIDTH / 2, LENS_Y + LENS_HEIGHT / 2};
constexpr Rgb PLATE_ORANGE{235, 110, 10};
constexpr Rgb LETTER_YELLOW{255, 236, 110};

void frame_round_lens(cairo_t* cr) {
  rounded_rectangle(cr, 0.5, 0.5, GAUGE_SIZE.x - 1, GAUGE_SIZE.y - 1, 3);
  cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, GAUGE_SIZE.y);
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.22, 0.22, 0.23);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.08, 0.08, 0.09);
  cairo_set_source(cr, metal);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(metal);
  set_source(cr, grey(70));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The lens sits in a dark recess one pixel wider than itself.
  cairo_rectangle(cr, LENS_X - 1, LENS_Y - 1, LENS_WIDTH + 2, LENS_HEIGHT + 2);
  set_source(cr, NEAR_BLACK);
  cairo_fill(cr);
}

void legend_lines(cairo_t* cr, Rgb master, Rgb caution) {
  const TextStyle style{.size = 8.5, .face = "DejaVu Sans Condensed"};
  TextStyle top = style, bottom = style;
  top.colour = master;
  bottom.colour = caution;
  text_centred(cr, {LENS_CENTRE.x, LENS_CENTRE.y - 5}, "MASTER", top);
  text_centred(cr, {LENS_CENTRE.x, LENS_CENTRE.y + 5}, "CAUTION", bottom);
}

void unlit(cairo_t* cr) {
  frame_round_lens(cr);
  cairo_rectangle(cr, LENS_X, LENS_Y, LENS_WIDTH, LENS_HEIGHT);
  set_source(cr, grey(38));
  cairo_fill(cr);
  legend_lines(cr, grey(105), grey(105));
}

// Lit from behind: brightest in the middle of the lens.
void lit(cairo_t* cr) {
  frame_round_lens(cr);
  cairo_rectangle(cr, LENS_X, LENS_Y, LENS_WIDTH, LENS_HEIGHT);
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(LENS_CENTRE.x, LENS_CENTRE.y, 2, LENS_CENTRE.x, LENS_CENTRE.y, LENS_WIDTH * 0.6);
  const Rgb centre = mix(PLATE_ORANGE, LETTER_YELLOW, 0.35);
  cairo_pattern_add_color_stop_rgb(glow, 0, centre.r / 255.0, centre.g / 255.0, centre.b / 255.0);
  cairo_pattern_add_color_stop_rgb(glow, 1, PLATE_ORANGE.r / 255.0, PLATE_ORANGE.g / 255.0, PLATE_ORANGE.b / 255.0);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  legend_lines(cr, WHITE, LETTER_YELLOW);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t*) {});
  art.bitmap(LIGHT_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, unlit);
  art.bitmap(LIGHT_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, lit);
}
