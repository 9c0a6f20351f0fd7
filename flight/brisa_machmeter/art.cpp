#include "artwork.h"

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x1300, 235, 235, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_arc(cr, 123, 120, 110, 0, 6.2831853);
    cairo_fill(cr);
  });
  art.bitmap(0x1100, 118, 7, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, 0, 2, 118, 3);
    cairo_fill(cr);
  });
}
