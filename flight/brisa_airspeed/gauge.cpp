// Airspeed indicator: one dial graduated 0 to 650 knots with a red pointer,
// the white main pointer and a short yellow speed marker at the rim, whose
// speed the knob at the lower left steps up and down.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_airspeed {

extern ELEMENT_NEEDLE red_pointer;
extern ELEMENT_NEEDLE main_pointer;
extern ELEMENT_NEEDLE speed_marker;

ELEMENT_STATIC_IMAGE background = frame::static_image({
    .bitmap = BACKGROUND_BITMAP,
    .next = frame::followed_by<red_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE red_pointer = frame::needle({
    .bitmap = RED_POINTER_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = RED_POINTER_PIVOT,
    .token = sim::SPEED_LIMIT,
    .callback = frame::limit<0.0, TOP_SPEED, KNOTS_PER_UNIT>,
    .scale = RED_POINTER_SCALE,
    .next = frame::followed_by<main_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE main_pointer = frame::needle({
    .bitmap = MAIN_POINTER_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = MAIN_POINTER_PIVOT,
    .token = sim::INDICATED_AIRSPEED,
    .callback = frame::limit<0.0, TOP_SPEED>,
    .scale = MAIN_POINTER_SCALE,
    .next = frame::followed_by<speed_marker>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE speed_marker = frame::needle({
    .bitmap = SPEED_MARKER_BITMAP,
    .position = SPEED_MARKER_AT,
    .pivot = SPEED_MARKER_PIVOT,
    .token = sim::SELECTED_SPEED,
    .callback = frame::pass_through,
    .scale = SPEED_MARKER_SCALE,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Airspeed"),
    frame::mouse_area(MARKER_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_SPEED_UP>),
    frame::mouse_area(MARKER_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_SPEED_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_airspeed

FRAME_GAUGE(brisa_airspeed::background, brisa_airspeed::mouse_areas, frame::standard_hooks);
