// Approach logic: an invisible gauge that watches the autopilot, the height,
// the airspeed, the supply and the spoilers, and on every update pass sends
// its commands for each condition that holds. It remembers nothing: a
// condition that keeps holding sends again on every pass.
#include "gauge_frame.h"
#include "layout.h"

namespace mirren_landing_sequencer {

// Refreshed before every pass, in this order. The selected speed is not
// bound: condition B engages speed hold, which holds the selected speed, so
// the gauge must not clear it in the simulator, and clearing only a copy of
// it here would change nothing before the next refresh replaced it.
MODULE_VAR watched[] = {
    frame::token(sim::TWO_STATE_60),        // low height, approach speed
    frame::token(sim::APPROACH_MODE),       // low height, approach speed
    frame::token(sim::INDICATED_AIRSPEED),  // approach speed
    frame::token(sim::HEIGHT),              // low height
    frame::token(sim::AUTOPILOT_ENGAGED),   // low height, approach speed
    frame::token(sim::VALUE_329),           // approach speed
    frame::token(sim::SUPPLY_LEVEL),        // spoilers
    frame::token(sim::SPOILERS_POSITION),   // spoilers
};
const MODULE_VAR& two_state_60 = watched[0];
const MODULE_VAR& approach_mode = watched[1];
const MODULE_VAR& airspeed = watched[2];
const MODULE_VAR& height = watched[3];
const MODULE_VAR& autopilot = watched[4];
const MODULE_VAR& value_329 = watched[5];
const MODULE_VAR& supply_level = watched[6];
const MODULE_VAR& spoilers = watched[7];

// Every test is an ordered comparison: a value that is not a number
// satisfies none of them, equality included.
bool low_height_on_approach() {
  return two_state_60.value == 0 && FEET_PER_METRE * height.value < LOW_HEIGHT_FEET && autopilot.value == 1 &&
         approach_mode.value == 1;
}

bool approach_speed_on_approach() {
  return two_state_60.value == 1 && airspeed.value > APPROACH_SPEED_ABOVE && airspeed.value < APPROACH_SPEED_BELOW &&
         autopilot.value == 1 && approach_mode.value == 1 && value_329.value > VALUE_329_ABOVE;
}

bool spoilers_out_with_supply() { return supply_level.value > SUPPLY_LEVEL_ABOVE && spoilers.value > SPOILERS_ABOVE; }

// The string's callback is the gauge's hook into every update pass. Its own
// value, always 0, goes out right-aligned in a 300-wide field, so no digit
// reaches the 42-pixel box and nothing shows; it does not light the element.
FLOAT64 FSAPI approach_logic(ELEMENT_STRING* e) {
  if (low_height_on_approach()) frame::trigger_key_event(sim::KEY_LOW_HEIGHT, 0);
  if (approach_speed_on_approach()) {
    frame::trigger_key_event(sim::KEY_APPROACH_FIRST, 0);
    frame::trigger_key_event(sim::KEY_APPROACH_SECOND, 0);
    frame::trigger_key_event(sim::KEY_SPEED_HOLD, 0);
  }
  if (spoilers_out_with_supply()) frame::trigger_key_event(sim::KEY_SPOILERS_OUT, 0);
  frame::print_to_element(e, "%300.0f", frame::through_single_precision(frame::bound_value(e)));
  return 0.0;
}

extern ELEMENT_STRING logic;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<logic>});

ELEMENT_STRING logic = frame::string({
    .position = {0, 0},
    .box = TEXT_BOX,
    .callback = approach_logic,
    .color = 0xFFFFFF,
    .font = "Courier New",
    .weight = 100,
});

MOUSERECT mouse_areas[] = {frame::mouse_parent(), frame::mouse_end_parent(), frame::mouse_end()};

const frame::GaugeHooks hooks{.globals = watched};

}  // namespace mirren_landing_sequencer

FRAME_GAUGE(mirren_landing_sequencer::background, mirren_landing_sequencer::mouse_areas,
            mirren_landing_sequencer::hooks);
