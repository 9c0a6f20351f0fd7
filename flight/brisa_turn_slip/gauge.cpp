// Turn and bank indicator: a turn pointer swinging under an index at the top
// with the bank, an inclinometer ball in its tube below, and a red OFF flag
// shown while the instrument has no supply.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_turn_slip {

// Refreshed before every update pass, in this order.
MODULE_VAR globals[] = {
    frame::token(sim::SUPPLY_LEVEL),
    frame::token(sim::SUPPLY_SWITCH),
};
const MODULE_VAR& supply_level = globals[0];
const MODULE_VAR& supply_switch = globals[1];

extern ELEMENT_NEEDLE turn_pointer;
extern ELEMENT_SLIDER ball;
extern ELEMENT_ICON flag;

ELEMENT_STATIC_IMAGE face = frame::static_image({.bitmap = FACE_BITMAP, .next = frame::followed_by<turn_pointer>});

ELEMENT_NEEDLE turn_pointer = frame::needle({
    .bitmap = TURN_POINTER_BITMAP,
    .position = TURN_POINTER_AT,
    .pivot = TURN_POINTER_PIVOT,
    .token = sim::BANK,
    .callback = frame::limit<-TURN_LIMIT, TURN_LIMIT>,
    .scale = TURN_SCALE,
    .next = frame::followed_by<ball>,
});

// No stop: a ball beyond full scale leaves its tube.
ELEMENT_SLIDER ball = frame::slider({
    .bitmap = BALL_BITMAP,
    .position = BALL_AT,
    .x = {.token = sim::INCLINOMETER_BALL, .scale = BALL_SCALE, .callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .next = frame::followed_by<flag>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

// Both images alike; no token, so image 0 is the one drawn.
ELEMENT_ICON flag = frame::icon({
    .bitmap = OFF_FLAG_BITMAP,
    .position = OFF_FLAG_AT,
    .callback = frame::off_flag<supply_level, supply_switch, WORKING_SUPPLY_LEVEL>,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Turn & Bank"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = globals};

}  // namespace brisa_turn_slip

FRAME_GAUGE(brisa_turn_slip::face, brisa_turn_slip::mouse_areas, brisa_turn_slip::hooks);
