#include "toolkit.h"

using namespace art;

namespace {

constexpr Point kCentre{46.5, 38.5};
constexpr double kFace = 19;
constexpr Rgb kFaceGrey = grey(140);

void engraving(cairo_t* cr, bool pressed) {
  text_centred(cr, kCentre, "START", {.size = 8.5, .colour = grey(pressed ? 40 : 35), .face = "DejaVu Sans Condensed"});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  // The face alone, flat: what shows before the host draws the button's state.
  art.bitmap(0x1200, 80, 80, [](cairo_t* cr) {
    circle(cr, kCentre, kFace);
    set_source(cr, kFaceGrey);
    cairo_fill(cr);
  });
  // Out: the cap stands proud of its collar, a wide bright rim.
  art.bitmap(0x1300, 80, 80, [](cairo_t* cr) {
    push_button(cr, kCentre, kFace, 26.5, kFaceGrey, false);
    engraving(cr, false);
  });
  // Pushed in: the cap sunk into the collar, only a narrow rim shows.
  art.bitmap(0x1301, 80, 80, [](cairo_t* cr) {
    push_button(cr, kCentre, kFace, 22.5, kFaceGrey, true);
    engraving(cr, true);
  });
}
