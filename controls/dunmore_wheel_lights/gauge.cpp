// Gear position lights: three green lamps (nose, left and right main gear)
// that light together once the gear is down, and a red lamp below that burns
// while the gear is travelling. Nothing to click.
#include "gauge_frame.h"
#include "layout.h"

namespace dunmore_wheel_lights {

constexpr FLOAT64 GREENS_UNLIT = 0, GREENS_LIT = 1;
constexpr FLOAT64 RED_LIT = 0, RED_BLANK = 1;

// Ordered comparisons: a gear position that is not a number lights nothing.
FLOAT64 FSAPI green_lamps(ELEMENT_ICON* e) {
  frame::light(e);
  return frame::bound_value(e) > GEAR_DOWN_ABOVE ? GREENS_LIT : GREENS_UNLIT;
}

FLOAT64 FSAPI red_lamp(ELEMENT_ICON* e) {
  frame::light(e);
  const FLOAT64 position = frame::bound_value(e);
  return position > 0 && position < GEAR_DOWN_ABOVE ? RED_LIT : RED_BLANK;
}

extern ELEMENT_ICON greens;
extern ELEMENT_ICON red;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<greens>});

ELEMENT_ICON greens = frame::icon({
    .bitmap = GREEN_LAMPS_BITMAP,
    .position = {0, 0},
    .token = sim::GEAR_POSITION,
    .callback = green_lamps,
    .next = frame::followed_by<red>,
});

ELEMENT_ICON red = frame::icon({
    .bitmap = RED_LAMP_BITMAP,
    .position = RED_LAMP_AT,
    .token = sim::GEAR_POSITION,
    .callback = red_lamp,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace dunmore_wheel_lights

FRAME_GAUGE(dunmore_wheel_lights::background, dunmore_wheel_lights::mouse_areas, frame::standard_hooks);
