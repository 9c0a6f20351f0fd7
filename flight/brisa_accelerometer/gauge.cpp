// Accelerometer: one pointer over a dial marked 0 to 9 g, showing the normal
// acceleration between the 0 and 8 marks.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_accelerometer {

extern ELEMENT_NEEDLE pointer;

ELEMENT_STATIC_IMAGE dial = frame::static_image({
    .bitmap = DIAL_BITMAP,
    .next = frame::followed_by<pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = POINTER_AT,
    .pivot = POINTER_PIVOT,
    .token = sim::NORMAL_ACCELERATION,
    .callback = frame::limit<LOWEST_SHOWN, HIGHEST_SHOWN>,
    .scale = G_SCALE,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("G-Meter"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_accelerometer

FRAME_GAUGE(brisa_accelerometer::dial, brisa_accelerometer::mouse_areas, frame::standard_hooks);
