#include "artwork.h"

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x1300, 150, 150, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_paint(cr);
  });
  art.bitmap(0x1100, 24, 13, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_rectangle(cr, 0, 4, 24, 5);
    cairo_fill(cr);
  });
}
