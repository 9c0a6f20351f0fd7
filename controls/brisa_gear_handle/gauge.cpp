// Landing gear lever: the lever's knob stands at the top or the bottom of
// its slot as the simulator's gear lever says; a click on the upper half
// commands the lever down, on the lower half up, whatever it shows.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_gear_handle {

extern ELEMENT_ICON lever;

ELEMENT_STATIC_IMAGE slot =
    frame::static_image({.bitmap = SLOT_BITMAP, .next = frame::followed_by<lever>, .flags = IMAGE_LUMINOUS_DIAL});

ELEMENT_ICON lever = frame::icon({
    .bitmap = LEVER_BITMAP,
    .position = {0, 0},
    .token = sim::GEAR_LEVER,
    .callback = frame::pass_through,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Gear Lever"),
    frame::mouse_area(LEVER_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK, frame::send_key_event<sim::KEY_GEAR_DOWN>),
    frame::mouse_area(LEVER_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK, frame::send_key_event<sim::KEY_GEAR_UP>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_gear_handle

FRAME_GAUGE(brisa_gear_handle::slot, brisa_gear_handle::mouse_areas, frame::standard_hooks);
