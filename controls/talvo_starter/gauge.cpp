// Engine starter: a round push button that sends the starter command again
// and again while held, and shows itself pushed in while the engine's
// starter reads engaged.
#include "gauge_frame.h"
#include "layout.h"

namespace talvo_starter {

extern ELEMENT_ICON button;

ELEMENT_STATIC_IMAGE face = frame::static_image({.bitmap = FACE_BITMAP, .next = frame::followed_by<button>});

ELEMENT_ICON button = frame::icon({
    .bitmap = BUTTON_BITMAP,
    .position = {0, 0},
    .token = sim::STARTER,
    .callback = frame::pass_through,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Engine starter"),
    frame::mouse_area(BUTTON_AREA, CURSOR_HAND, MOUSE_CLICK_REPEAT, frame::send_key_event<sim::KEY_TOGGLE_STARTER>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace talvo_starter

FRAME_GAUGE(talvo_starter::face, talvo_starter::mouse_areas, frame::standard_hooks);
