// Exhaust gas temperature: one short pointer on the left half of a round
// dial, 0 to 10 hundred degrees Celsius.
#include "gauge_frame.h"

namespace brisa_exhaust_temp {

// Dial marks 0, 4 and 10 seen from the pivot at (107, 74); the pointer turns
// clockwise and the scale is compressed above 400.
const NONLINEARITY temperature_scale[] = {
    {{70, 124}, 0, 0},
    {{49, 68}, 400, 0},
    {{69, 34}, 1000, 0},
};

// The panel reports degrees Rankine.
FLOAT64 FSAPI exhaust_temperature(ELEMENT_NEEDLE* pointer) {
  frame::light(pointer);
  return frame::bound_value(pointer) / 1.8 - 273;
}

extern ELEMENT_NEEDLE pointer;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = 0x1300, .next = frame::followed_by<pointer>});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = 0x1100,
    .position = {107, 74},
    .pivot = {-32, 6},
    .token = 567,  // exhaust gas temperature, degrees Rankine
    .callback = exhaust_temperature,
    .scale = temperature_scale,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Exhaust Temp"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_exhaust_temp

FRAME_GAUGE("brisa_exhaust_temp", brisa_exhaust_temp::background, brisa_exhaust_temp::mouse_areas, frame::standard_hooks);
