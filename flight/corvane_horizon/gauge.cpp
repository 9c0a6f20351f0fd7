// Attitude indicator: a sky-and-ground ball that moves with pitch and turns
// with bank inside a fixed bank scale, a bank pointer with stops at 60
// degrees, and a miniature aircraft the pilot raises or lowers with the knob
// at the lower left of the bezel.
#include <cstdint>

#include "gauge_frame.h"
#include "layout.h"
#include "simulator_numbers.h"

namespace corvane_horizon {

// Read through the module's own bindings rather than the elements': the
// ball's element tokens are refreshed too, but its callbacks use these.
MODULE_VAR attitude[] = {
    frame::token(sim::PITCH),  // positive moves the ball down
    frame::token(sim::BANK),
};
MODULE_VAR& pitch = attitude[0];
MODULE_VAR& bank = attitude[1];

// Knob steps; only what the symbol shows is limited, the count itself runs on.
SINT32 aircraft_symbol_setting = 0;

constexpr SINT32 KNOB_STEP = 2;

void centre_aircraft_symbol() { aircraft_symbol_setting = 0; }

FLOAT64 FSAPI ball_pitch(ELEMENT_SPRITE* ball) {
  frame::light(ball);
  return frame::limited(pitch.value, -90, 90);
}

FLOAT64 FSAPI ball_bank(ELEMENT_SPRITE* ball) {
  frame::light(ball);
  return frame::limited(bank.value, -180, 180);
}

FLOAT64 FSAPI aircraft_symbol_height(ELEMENT_SLIDER* symbol) {
  frame::light(symbol);
  return frame::limited(static_cast<FLOAT64>(aircraft_symbol_setting), -10, 10);
}

// The count stops at the ends of its range instead of overflowing while the
// knob is held.
SINT32 FSAPI raise_aircraft_symbol(PIXPOINT*, FLAGS32) {
  if (aircraft_symbol_setting <= INT32_MAX - KNOB_STEP) aircraft_symbol_setting += KNOB_STEP;
  return 0;
}

SINT32 FSAPI lower_aircraft_symbol(PIXPOINT*, FLAGS32) {
  if (aircraft_symbol_setting >= INT32_MIN + KNOB_STEP) aircraft_symbol_setting -= KNOB_STEP;
  return 0;
}

extern ELEMENT_SPRITE ball;
extern ELEMENT_SLIDER aircraft_symbol;
extern ELEMENT_SPRITE bank_pointer;
extern ELEMENT_STATIC_IMAGE bezel;

ELEMENT_STATIC_IMAGE bank_scale = frame::static_image({
    .bitmap = BANK_SCALE_BITMAP,
    .next = frame::followed_by<ball>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_SPRITE ball = frame::sprite({
    .bitmap = BALL_BITMAP,
    .texture_centre = BALL_CENTRE,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.token = sim::PITCH, .scale = PITCH_SCALE, .callback = ball_pitch},
    .angle = {.token = sim::BANK, .scale = -1, .callback = ball_bank},
    .next = frame::followed_by<aircraft_symbol>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_SLIDER aircraft_symbol = frame::slider({
    .bitmap = AIRCRAFT_SYMBOL_BITMAP,
    .position = AIRCRAFT_SYMBOL_AT,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.scale = AIRCRAFT_SYMBOL_SCALE, .callback = aircraft_symbol_height},
    .next = frame::followed_by<bank_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_SPRITE bank_pointer = frame::sprite({
    .bitmap = BANK_POINTER_BITMAP,
    .texture_centre = BANK_POINTER_CENTRE,
    .x = {.scale = BANK_POINTER_X_SCALE, .callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.token = sim::BANK, .scale = -1, .callback = frame::limit_axis<frame::Axis::angle, -60.0, 60.0>},
    .next = frame::followed_by<bezel>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_STATIC_IMAGE bezel = frame::static_image({.bitmap = BEZEL_BITMAP, .flags = IMAGE_LUMINOUS_DIAL});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Attitude Indicator"),
    frame::mouse_area(RAISE_SYMBOL_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT, raise_aircraft_symbol),
    frame::mouse_area(LOWER_SYMBOL_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT, lower_aircraft_symbol),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = attitude, .first_draw = centre_aircraft_symbol};

}  // namespace corvane_horizon

FRAME_GAUGE(corvane_horizon::bank_scale, corvane_horizon::mouse_areas, corvane_horizon::hooks);
