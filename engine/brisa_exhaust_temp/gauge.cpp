// Exhaust gas temperature: one short pointer on the left half of a round
// dial, 0 to 10 hundred degrees Celsius.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_exhaust_temp {

// The panel reports degrees Rankine.
FLOAT64 FSAPI exhaust_temperature(ELEMENT_NEEDLE* pointer) {
  frame::light(pointer);
  return frame::bound_value(pointer) / 1.8 - 273;
}

extern ELEMENT_NEEDLE pointer;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = DIAL_BITMAP, .next = frame::followed_by<pointer>});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = POINTER_AT,
    .pivot = POINTER_PIVOT,
    .token = sim::EXHAUST_GAS_TEMPERATURE,
    .callback = exhaust_temperature,
    .scale = TEMPERATURE_SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Exhaust Temp"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_exhaust_temp

FRAME_GAUGE(brisa_exhaust_temp::background, brisa_exhaust_temp::mouse_areas, frame::standard_hooks);
