// Vertical speed indicator: one pointer on a dial with zero at nine o'clock,
// climb clockwise above it and descent below, and a red OFF flag shown while
// the instrument has no supply.
#include "gauge_frame.h"

namespace brisa_climb_rate {

// Refreshed before every update pass, in this order.
MODULE_VAR globals[] = {
    frame::token(626),  // supply level: working at 1 or more
    frame::token(364),  // supply switch: working when not 0
};
const MODULE_VAR& supply_level = globals[0];
const MODULE_VAR& supply_switch = globals[1];

// Feet per minute. Climb from zero upward, then descent from -500 downward;
// 15000 and -15000 lie either side of the bracket at three o'clock.
const NONLINEARITY climb_scale[] = {
    {{61, 174}, 0, 0},        {{69, 134}, 500, 0},      {{90, 99}, 1000, 0},      {{150, 66}, 2000, 0},
    {{201, 69}, 3000, 0},     {{244, 91}, 4000, 0},     {{270, 120}, 5000, 0},    {{282, 157}, 15000, 0},
    {{70, 214}, -500, 0},     {{88, 251}, -1000, 0},    {{114, 276}, -1500, 0},   {{151, 281}, -2000, 0},
    {{201, 281}, -3000, 0},   {{244, 257}, -4000, 0},   {{268, 228}, -5000, 0},   {{283, 192}, -15000, 0},
};

// The flag hides while the supply holds. Comparisons are so ordered that a
// level that is not a number counts as supplied, and so does such a switch.
FLOAT64 FSAPI off_flag(ELEMENT_ICON* flag) {
  frame::light(flag);
  const bool supplied = !(supply_level.value < 1) || supply_switch.value != 0;
  if (supplied)
    flag->header.image_flags |= IMAGE_HIDDEN;
  else
    flag->header.image_flags &= ~IMAGE_HIDDEN;
  return frame::bound_value(flag);
}

extern ELEMENT_NEEDLE pointer;
extern ELEMENT_ICON flag;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = 0x1300, .next = frame::followed_by<pointer>});

// Feet per second to feet per minute; every descent beyond 4,000 rests on the
// -4,000 mark.
ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = 0x1400,
    .position = {174, 174},
    .pivot = {44, 14},
    .token = 556,  // vertical speed, feet per second, up positive
    .callback = frame::limit<-4000.0, 12000.0, 60.0>,
    .scale = climb_scale,
    .next = frame::followed_by<flag>,
});

// Declares two images; only image 0 (0x1200) exists, and no token ever
// selects the other.
ELEMENT_ICON flag = frame::icon({
    .bitmap = 0x1200,
    .position = {75, 58},
    .callback = off_flag,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Vertical Speed Indicator"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = globals};

}  // namespace brisa_climb_rate

FRAME_GAUGE("brisa_climb_rate", brisa_climb_rate::background, brisa_climb_rate::mouse_areas, brisa_climb_rate::hooks);
