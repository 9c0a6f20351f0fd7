// Engine starter: a round push button that sends the starter command again
// and again while held, and shows itself pushed in while the engine's
// starter reads engaged.
#include "gauge_frame.h"

namespace talvo_starter {

constexpr ID KEY_TOGGLE_STARTER = 66300;

extern ELEMENT_ICON button;

ELEMENT_STATIC_IMAGE face = frame::static_image({.bitmap = 0x1200, .next = frame::followed_by<button>});

// Image 0 (0x1300) the button out, image 1 (0x1301) pushed in.
ELEMENT_ICON button = frame::icon({
    .bitmap = 0x1300,
    .position = {0, 0},
    .token = 563,  // starter: 0 released, 1 engaged
    .callback = frame::pass_through,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Engine starter"),
    frame::mouse_area({3, 1, 75, 76}, CURSOR_HAND, MOUSE_CLICK_REPEAT, frame::send_key_event<KEY_TOGGLE_STARTER>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace talvo_starter

FRAME_GAUGE("talvo_starter", talvo_starter::face, talvo_starter::mouse_areas, frame::standard_hooks);
