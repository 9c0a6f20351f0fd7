#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace talvo_starter;

namespace {

constexpr Point CENTRE{46.5, 38.5};
constexpr double FACE_RADIUS = 19;
constexpr Rgb FACE_GREY = grey(140);

// The chrome collar the cap stands out of, wider than it is tall: it shows
// as a wide bright rim round the button while the button is out.
void collar(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, CENTRE.x, CENTRE.y);
  cairo_scale(cr, 30.9, 26.9);
  cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
  cairo_restore(cr);
  cairo_pattern_t* chrome = cairo_pattern_create_linear(0, CENTRE.y - 27, 0, CENTRE.y + 27);
  cairo_pattern_add_color_stop_rgb(chrome, 0.0, 0.93, 0.93, 0.95);
  cairo_pattern_add_color_stop_rgb(chrome, 0.5, 0.62, 0.62, 0.65);
  cairo_pattern_add_color_stop_rgb(chrome, 1.0, 0.38, 0.38, 0.40);
  cairo_set_source(cr, chrome);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(chrome);
  set_source(cr, grey(70));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void engraving(cairo_t* cr, bool pressed) {
  text_centred(cr, CENTRE, "START", {.size = 8.5, .colour = grey(pressed ? 40 : 35), .face = "DejaVu Sans Condensed"});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  // The face alone, flat: what shows before the host draws the button's state.
  art.bitmap(FACE_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) {
    circle(cr, CENTRE, FACE_RADIUS);
    set_source(cr, FACE_GREY);
    cairo_fill(cr);
  });
  // Out: the cap stands proud of its collar, a wide bright rim.
  art.bitmap(BUTTON_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) {
    collar(cr);
    push_button(cr, CENTRE, FACE_RADIUS, 26.5, FACE_GREY, false);
    engraving(cr, false);
  });
  // Pushed in: the cap sunk into the collar, only a narrow rim shows.
  art.bitmap(BUTTON_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) {
    push_button(cr, CENTRE, FACE_RADIUS, 22.5, FACE_GREY, true);
    engraving(cr, true);
  });
}
