#include "artwork.h"

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x100, 332, 334, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_arc(cr, 173, 173, 150, 0, 6.2831853);
    cairo_fill(cr);
  });
  auto bar = [](double r, double g, double b, double y, double h) {
    return [=](cairo_t* cr) {
      cairo_set_source_rgb(cr, r, g, b);
      cairo_rectangle(cr, 0, y, 1000, h);
      cairo_fill(cr);
    };
  };
  art.bitmap(0x1100, 153, 27, bar(0.9, 0.1, 0.1, 14, 5));
  art.bitmap(0x1200, 200, 29, bar(0.95, 0.95, 0.95, 14, 5));
  art.bitmap(0x1300, 130, 12, bar(1.0, 0.85, 0.1, 3, 5));
}
