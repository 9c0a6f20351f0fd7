#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace ostrale_spoiler_position;

namespace {

constexpr Rgb STRIPE_DARK = grey(22);
constexpr Rgb STRIPE_LIGHT = grey(232);
constexpr Rgb PLATE_ORANGE{250, 115, 10};
constexpr double STRIPE_PITCH = 8;  // one dark and one light stripe, across the diagonal

void frame_with_window(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 4, grey(58));
  // A sunk lip round the window.
  rounded_rectangle(cr, WINDOW_BOX.x - 1.5, WINDOW_BOX.y - 1.5, WINDOW_BOX.width + 3, WINDOW_BOX.height + 3, 2);
  set_source(cr, grey(18));
  cairo_fill(cr);
}

void window_clip(cairo_t* cr) {
  cairo_rectangle(cr, WINDOW_BOX.x, WINDOW_BOX.y, WINDOW_BOX.width, WINDOW_BOX.height);
  cairo_clip(cr);
}

// Spoilers in: black and white stripes running from the lower left to the
// upper right.
void stripes(cairo_t* cr) {
  frame_with_window(cr);
  cairo_save(cr);
  window_clip(cr);
  set_source(cr, STRIPE_LIGHT);
  cairo_paint(cr);
  set_source(cr, STRIPE_DARK);
  const double span = WINDOW_BOX.width + WINDOW_BOX.height;
  for (double d = -span; d < span; d += STRIPE_PITCH) {
    const double x = WINDOW_BOX.x + d;
    const double y = WINDOW_BOX.y + WINDOW_BOX.height;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + STRIPE_PITCH / 2, y);
    cairo_line_to(cr, x + STRIPE_PITCH / 2 + span, y - span);
    cairo_line_to(cr, x + span, y - span);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

// Spoilers out: the orange plate lettered EXT fills the window.
void extended(cairo_t* cr) {
  frame_with_window(cr);
  cairo_save(cr);
  window_clip(cr);
  set_source(cr, PLATE_ORANGE);
  cairo_paint(cr);
  cairo_restore(cr);
  text_centred(cr, {WINDOW_BOX.x + WINDOW_BOX.width / 2.0, WINDOW_BOX.y + WINDOW_BOX.height / 2.0}, "EXT",
               {.size = 15, .colour = WHITE});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, stripes);
  art.bitmap(INDICATOR_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, stripes);
  art.bitmap(INDICATOR_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, extended);
}
