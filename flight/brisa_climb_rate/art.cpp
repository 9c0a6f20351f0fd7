#include "artwork.h"

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x1300, 332, 334, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_arc(cr, 174, 174, 150, 0, 6.2831853);
    cairo_fill(cr);
  });
  art.bitmap(0x1400, 147, 23, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, 0, 11, 147, 5);
    cairo_fill(cr);
  });
  art.bitmap(0x1200, 68, 30, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_paint(cr);
  });
}
