// Radio compass: a card turning with the heading under a fixed index at the
// top, and a long pointer whose head stands on the card at the bearing of
// the tuned station.
#include "gauge_frame.h"
#include "layout.h"

namespace velmar_radio_compass {

extern ELEMENT_SPRITE card;
extern ELEMENT_NEEDLE bearing_pointer;

ELEMENT_STATIC_IMAGE face =
    frame::static_image({.bitmap = FACE_BITMAP, .next = frame::followed_by<card>, .flags = IMAGE_LUMINOUS_DIAL});

// Turned by the heading itself: the heading comes under the index.
ELEMENT_SPRITE card = frame::sprite({
    .bitmap = CARD_BITMAP,
    .texture_centre = CARD_CENTRE,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.token = sim::HEADING, .scale = 1, .callback = frame::pass_through_axis<frame::Axis::angle>},
    .next = frame::followed_by<bearing_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

// Never lit; the bearing goes to the pointer as it comes, neither reduced
// nor limited.
ELEMENT_NEEDLE bearing_pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = POINTER_AT,
    .pivot = POINTER_PIVOT,
    .token = sim::RELATIVE_BEARING,
    .callback = frame::unlit_pass_through,
    .scale = BEARING_SCALE,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("velmar_adf"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace velmar_radio_compass

FRAME_GAUGE(velmar_radio_compass::face, velmar_radio_compass::mouse_areas, frame::standard_hooks);
