#include "artwork.h"

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x100, 310, 312, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_arc(cr, 162, 162, 140, 0, 6.2831853);
    cairo_fill(cr);
  });
  art.bitmap(0x1100, 116, 23, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, 0, 9, 116, 5);
    cairo_fill(cr);
  });
}
