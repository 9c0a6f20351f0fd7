// Vertical speed indicator: one pointer on a dial with zero at nine o'clock,
// climb clockwise above it and descent below, and a red OFF flag shown while
// the instrument has no supply.
#include "gauge_frame.h"
#include "layout.h"
#include "simulator_numbers.h"

namespace brisa_climb_rate {

// Refreshed before every update pass, in this order.
MODULE_VAR globals[] = {
    frame::token(sim::SUPPLY_LEVEL),
    frame::token(sim::SUPPLY_SWITCH),
};
const MODULE_VAR& supply_level = globals[0];
const MODULE_VAR& supply_switch = globals[1];

extern ELEMENT_NEEDLE pointer;
extern ELEMENT_ICON flag;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = DIAL_BITMAP, .next = frame::followed_by<pointer>});

// Feet per second to feet per minute; every descent beyond 4,000 rests on the
// -4,000 mark.
ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = POINTER_AT,
    .pivot = POINTER_PIVOT,
    .token = sim::VERTICAL_SPEED,
    .callback = frame::limit<-4000.0, 12000.0, 60.0>,
    .scale = CLIMB_SCALE,
    .next = frame::followed_by<flag>,
});

// Declares two images; only image 0 exists, and no token ever selects the other.
ELEMENT_ICON flag = frame::icon({
    .bitmap = OFF_FLAG_BITMAP,
    .position = OFF_FLAG_AT,
    .callback = frame::off_flag<supply_level, supply_switch, 1.0>,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Vertical Speed Indicator"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = globals};

}  // namespace brisa_climb_rate

FRAME_GAUGE(brisa_climb_rate::background, brisa_climb_rate::mouse_areas, brisa_climb_rate::hooks);
