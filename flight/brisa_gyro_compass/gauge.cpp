// Gyro compass: a card turning with the heading under a ring with its index
// at the top, a long pointer over the card at the selected heading, and a
// knob at the lower right that steps the selected heading.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_gyro_compass {

// Refreshed before every update pass; 0 until the first.
MODULE_VAR globals[] = {
    frame::token(sim::HEADING),
};
const MODULE_VAR& heading = globals[0];

// The pointer's own selected heading, seen from the aircraft's heading, so
// that it lies over the bug's heading on the turned card.
FLOAT64 FSAPI relative_heading_bug(ELEMENT_NEEDLE* pointer) {
  frame::light(pointer);
  return frame::relative_to_heading(frame::bound_value(pointer), heading.value);
}

extern ELEMENT_SPRITE card;
extern ELEMENT_NEEDLE bug_pointer;

ELEMENT_STATIC_IMAGE face = frame::static_image({
    .bitmap = FACE_BITMAP,
    .next = frame::followed_by<card>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

// Turned counterclockwise by the heading: the heading comes under the index.
ELEMENT_SPRITE card = frame::sprite({
    .bitmap = CARD_BITMAP,
    .texture_centre = CARD_CENTRE,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.token = sim::HEADING, .scale = 1, .callback = frame::pass_through_axis<frame::Axis::angle>},
    .next = frame::followed_by<bug_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE bug_pointer = frame::needle({
    .bitmap = BUG_POINTER_BITMAP,
    .position = BUG_POINTER_AT,
    .pivot = BUG_POINTER_PIVOT,
    .token = sim::SELECTED_HEADING,
    .callback = relative_heading_bug,
    .scale = BUG_POINTER_SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Gyro compass"),
    frame::mouse_area(BUG_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_HEADING_UP>),
    frame::mouse_area(BUG_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_HEADING_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = globals};

}  // namespace brisa_gyro_compass

FRAME_GAUGE(brisa_gyro_compass::face, brisa_gyro_compass::mouse_areas, brisa_gyro_compass::hooks);
