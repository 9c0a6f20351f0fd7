// Machmeter: one pointer on a dial graduated from .7 to 1.3. The Mach number
// is worked out here from true airspeed and outside air temperature, with the
// speed of sound counted in whole knots.
#include <cmath>
#include <cstdint>

#include "gauge_frame.h"
#include "layout.h"

namespace brisa_machmeter {

// Refreshed before every update pass, in this order.
MODULE_VAR globals[] = {
    frame::token(sim::TRUE_AIRSPEED),
    frame::token(sim::OUTSIDE_TEMPERATURE),
};
const MODULE_VAR& true_airspeed = globals[0];
const MODULE_VAR& outside_temperature = globals[1];

// 39 √(273 + T) knots, truncated to a whole number. No speed of sound exists
// at or below absolute zero or without a temperature: 0 then. A temperature so
// high that the count would not fit in 32 bits holds it at the widest count.
std::int32_t speed_of_sound_knots(FLOAT64 celsius) {
  const FLOAT64 kelvin = 273 + celsius;
  if (!(kelvin > 0)) return 0;
  const FLOAT64 knots = 39 * std::sqrt(kelvin);
  if (!(knots < 2147483648.0)) return INT32_MAX;
  return static_cast<std::int32_t>(knots);
}

// The pointer reads 0 where there is no speed of sound to divide by.
FLOAT64 FSAPI mach_number(ELEMENT_NEEDLE* pointer) {
  frame::light(pointer);
  const std::int32_t speed_of_sound = speed_of_sound_knots(outside_temperature.value);
  if (speed_of_sound == 0) return 0;
  const FLOAT64 airspeed_knots = true_airspeed.value * 3.6 * 0.5396;
  return frame::limited(airspeed_knots / static_cast<FLOAT64>(speed_of_sound), 0, 1.2);
}

extern ELEMENT_NEEDLE pointer;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = DIAL_BITMAP, .next = frame::followed_by<pointer>});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = POINTER_AT,
    .pivot = POINTER_PIVOT,
    .callback = mach_number,
    .scale = MACH_SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Machmeter"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = globals};

}  // namespace brisa_machmeter

FRAME_GAUGE(brisa_machmeter::background, brisa_machmeter::mouse_areas, brisa_machmeter::hooks);
