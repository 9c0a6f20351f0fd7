// Low oil pressure light: a round red lamp, lit while the engine turns at no
// more than a tenth of its speed. There is no pressure reading behind it;
// the engine speed stands for it.
#include "gauge_frame.h"
#include "layout.h"

namespace talvo_oil_warning {

MODULE_VAR globals[] = {frame::token(sim::ENGINE_RPM_PERCENT)};
MODULE_VAR& engine_speed = globals[0];

// One ordered comparison: exactly 10 percent lights the lamp, and so does an
// engine speed that is not a number.
FLOAT64 FSAPI low_pressure_lamp(ELEMENT_ICON* lamp) {
  frame::light(lamp);
  if (engine_speed.value > LOW_PRESSURE_SPEED) return 0;
  return 1;
}

extern ELEMENT_ICON lamp;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<lamp>});

ELEMENT_ICON lamp = frame::icon({
    .bitmap = LAMP_BITMAP,
    .position = {0, 0},
    .callback = low_pressure_lamp,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Oil Low Pressure"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = globals};

}  // namespace talvo_oil_warning

FRAME_GAUGE(talvo_oil_warning::background, talvo_oil_warning::mouse_areas, talvo_oil_warning::hooks);
