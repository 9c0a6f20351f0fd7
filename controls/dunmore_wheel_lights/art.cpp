#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace dunmore_wheel_lights;

namespace {

constexpr Point at(Lens lens) { return {lens.x, lens.y}; }

constexpr Lens GREEN_LAMPS[] = {NOSE_LAMP, LEFT_LAMP, RIGHT_LAMP};
constexpr Rgb LAMP_RED{230, 36, 26};
constexpr double BEZEL_WIDTH = 7;

// The panel with all four lamps dark: a painted plate, a turned bezel round
// each lens and the legends under them.
void unlit_panel(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 14, grey(46));
  corner_screws(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 14, 5.5);
  const TextStyle legend_style{.size = 12, .colour = DIAL_WHITE, .face = "DejaVu Sans Condensed"};
  const char* green_legends[] = {"NOSE", "LEFT", "RIGHT"};
  for (std::size_t i = 0; i < std::size(GREEN_LAMPS); ++i) {
    const Point c = at(GREEN_LAMPS[i]);
    bezel(cr, c, GREEN_LENS_RADIUS + BEZEL_WIDTH, GREEN_LENS_RADIUS, grey(80));
    lamp(cr, c, GREEN_LENS_RADIUS, GREEN, false);
    text_centred(cr, {c.x, c.y + GREEN_LENS_RADIUS + BEZEL_WIDTH + 10}, green_legends[i], legend_style);
  }
  text_centred(cr, {NOSE_LAMP.x, LEFT_LAMP.y + 4}, "GEAR", {.size = 16, .colour = DIAL_WHITE});
  const Point red = at(RED_LAMP);
  bezel(cr, red, RED_LENS_RADIUS + BEZEL_WIDTH, RED_LENS_RADIUS, grey(80));
  lamp(cr, red, RED_LENS_RADIUS, LAMP_RED, false);
  text_centred(cr, {red.x, red.y + RED_LENS_RADIUS + BEZEL_WIDTH + 9}, "UNSAFE", legend_style);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, unlit_panel);
  // The greens' image 0 repeats the dark panel, so the gear up shows it whole.
  art.bitmap(GREEN_LAMPS_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, unlit_panel);
  // Gear down: the three lenses lit, nothing else drawn.
  art.bitmap(GREEN_LAMPS_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) {
    for (const Lens& lens : GREEN_LAMPS) lamp(cr, at(lens), GREEN_LENS_RADIUS, GREEN, true);
  });
  // Gear travelling: the red lens lit, in its own small bitmap.
  art.bitmap(RED_LAMP_BITMAP, RED_LAMP_SIZE.x, RED_LAMP_SIZE.y, [](cairo_t* cr) {
    lamp(cr, {RED_LAMP.x - RED_LAMP_AT.x, RED_LAMP.y - RED_LAMP_AT.y}, RED_LENS_RADIUS, LAMP_RED, true);
  });
  // Otherwise blank: the dark red lens of the panel shows through.
  art.bitmap(RED_LAMP_BITMAP + 1, RED_LAMP_SIZE.x, RED_LAMP_SIZE.y, [](cairo_t*) {});
}
