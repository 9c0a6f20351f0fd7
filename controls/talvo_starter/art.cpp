#include "artwork.h"

void draw_gauge_art(art::Artwork& art) {
  auto disc = [](double r, double grey) {
    return [r, grey](cairo_t* cr) {
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_arc(cr, 46, 38, r, 0, 6.2831853);
      cairo_fill(cr);
    };
  };
  art.bitmap(0x1200, 80, 80, disc(19, 0.5));
  art.bitmap(0x1300, 80, 80, disc(30, 0.8));
  art.bitmap(0x1301, 80, 80, disc(22, 0.7));
}
