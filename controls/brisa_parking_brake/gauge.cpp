// Parking brake handle: a red handle that lies level while the brake is
// released and stands turned while it is set. A click anywhere on its sweep
// asks the simulator to toggle the brake; the picture follows the simulator.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_parking_brake {

extern ELEMENT_ICON handle;

ELEMENT_STATIC_IMAGE background = frame::static_image({
    .bitmap = BACKGROUND_BITMAP,
    .next = frame::followed_by<handle>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_ICON handle = frame::icon({
    .bitmap = HANDLE_BITMAP,
    .position = {0, 0},
    .token = sim::PARKING_BRAKE,
    .callback = frame::pass_through,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Parking brake"),
    frame::mouse_area(HANDLE_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_PARKING_BRAKES>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_parking_brake

FRAME_GAUGE(brisa_parking_brake::background, brisa_parking_brake::mouse_areas, frame::standard_hooks);
