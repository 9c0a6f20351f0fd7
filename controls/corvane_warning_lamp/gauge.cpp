// Master caution light: an annunciator that lights itself from four
// simulator values, and publishes a 0-or-1 flag "caution" that a click on
// the light flips. The flag does not light the lamp; it is there for other
// gauges to read by name.
#include "gauge_frame.h"
#include "layout.h"
#include "simulator_numbers.h"

namespace corvane_warning_lamp {

MODULE_VAR caution_inputs[] = {
    frame::token(sim::TWO_STATE_60),
    frame::token(sim::VALUE_329),
    frame::token(sim::SUPPLY_LEVEL),
    frame::token(sim::SUPPLY_SWITCH),
};
MODULE_VAR& state_flag = caution_inputs[0];
MODULE_VAR& state_level = caution_inputs[1];
MODULE_VAR& supply_level = caution_inputs[2];
MODULE_VAR& supply_switch = caution_inputs[3];

// Published to the panel under CAUTION_NAME; only ever 0 or 1.
SINT32 caution = 0;

// Strict, ordered comparisons: a value that is not a number lights nothing
// by itself.
FLOAT64 FSAPI caution_lamp(ELEMENT_ICON* light) {
  frame::light(light);
  if (state_flag.value == 1 && state_level.value > HIGH_LEVEL_ABOVE && supply_level.value > GOOD_SUPPLY_ABOVE) return 1;
  if (supply_level.value < WEAK_SUPPLY_BELOW || supply_switch.value == 0) return 1;
  return 0;
}

SINT32 FSAPI toggle_caution(PIXPOINT*, FLAGS32) {
  caution = caution == 0 ? 1 : 0;
  return 0;
}

void publish_caution() { frame::panels()->register_var_by_name(&caution, TYPE_SINT32, CAUTION_NAME); }

// Clicks made before the light is first drawn do not count.
void clear_caution() { caution = 0; }

void withdraw_caution() { frame::panels()->unregister_var_by_name(CAUTION_NAME); }

extern ELEMENT_ICON light;

ELEMENT_STATIC_IMAGE background = frame::static_image(
    {.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<light>, .flags = IMAGE_LUMINOUS_DIAL});

ELEMENT_ICON light = frame::icon({
    .bitmap = LIGHT_BITMAP,
    .position = {0, 0},
    .callback = caution_lamp,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Master Caution Light"),
    frame::mouse_area(LENS_AREA, CURSOR_HAND, MOUSE_CLICK, toggle_caution),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{
    .globals = caution_inputs,
    .first_draw = clear_caution,
    .pre_install = publish_caution,
    .pre_kill = withdraw_caution,
};

}  // namespace corvane_warning_lamp

FRAME_GAUGE(corvane_warning_lamp::background, corvane_warning_lamp::mouse_areas, corvane_warning_lamp::hooks);
