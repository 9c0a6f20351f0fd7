#include "layout.h"
#include "toolkit.h"

using namespace mirren_landing_sequencer;

// Left transparent throughout: the gauge is not seen.
void draw_gauge_art(art::Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t*) {});
}
