// Percent-RPM tachometer: a main pointer on a 0 to 100 dial and, in the
// dial's upper left quarter, a small pointer on a 0 to 9 sub-dial showing
// tenths of the same engine speed.
#include "gauge_frame.h"
#include "layout.h"

namespace mirren_tachometer {

// Unlimited: above 90 percent the sub-dial pointer goes on round past its 9.
FLOAT64 FSAPI sub_dial_tenths(ELEMENT_NEEDLE* pointer) {
  frame::light(pointer);
  return frame::bound_value(pointer) / SUB_DIAL_DIVISOR;
}

extern ELEMENT_NEEDLE main_pointer;
extern ELEMENT_NEEDLE sub_dial_pointer;

ELEMENT_STATIC_IMAGE background = frame::static_image({
    .bitmap = BACKGROUND_BITMAP,
    .next = frame::followed_by<main_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

// Stops at 100: the red mark just past it is never reached.
ELEMENT_NEEDLE main_pointer = frame::needle({
    .bitmap = MAIN_POINTER_BITMAP,
    .position = MAIN_DIAL_CENTRE,
    .pivot = MAIN_POINTER_PIVOT,
    .token = sim::ENGINE_RPM_PERCENT,
    .callback = frame::limit<0.0, TOP_OF_SCALE>,
    .scale = MAIN_SCALE,
    .next = frame::followed_by<sub_dial_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE sub_dial_pointer = frame::needle({
    .bitmap = SUB_DIAL_POINTER_BITMAP,
    .position = SUB_DIAL_CENTRE,
    .pivot = SUB_DIAL_POINTER_PIVOT,
    .token = sim::ENGINE_RPM_PERCENT,
    .callback = sub_dial_tenths,
    .scale = SUB_DIAL_SCALE,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Tacheometer"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace mirren_tachometer

FRAME_GAUGE(mirren_tachometer::background, mirren_tachometer::mouse_areas, frame::standard_hooks);
