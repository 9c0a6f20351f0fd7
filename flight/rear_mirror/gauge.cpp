// Rear-view mirror: an oval mirror showing the landscape behind the
// aircraft, which rises and falls with the pitch attitude, held to a quarter
// turn either way, and turns with the bank.
#include "gauge_frame.h"
#include "layout.h"

namespace rear_mirror {

extern ELEMENT_SPRITE mirror_picture;

ELEMENT_STATIC_IMAGE bracket =
    frame::static_image({.bitmap = BRACKET_BITMAP, .next = frame::followed_by<mirror_picture>});

// No sideways movement; the bank turns the picture without a stop.
ELEMENT_SPRITE mirror_picture = frame::sprite({
    .bitmap = LANDSCAPE_BITMAP,
    .texture_centre = LANDSCAPE_CENTRE,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.token = sim::PITCH,
          .scale = PITCH_SCALE,
          .callback = frame::limit_axis<frame::Axis::y, -PITCH_LIMIT, PITCH_LIMIT>},
    .angle = {.token = sim::BANK, .scale = BANK_SCALE, .callback = frame::pass_through_axis<frame::Axis::angle>},
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace rear_mirror

FRAME_GAUGE(rear_mirror::bracket, rear_mirror::mouse_areas, frame::standard_hooks);
