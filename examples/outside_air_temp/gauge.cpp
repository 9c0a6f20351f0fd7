// Outside air thermometer: one needle across the top of a round dial, held
// to the dial's ends.
#include "gauge_frame.h"
#include "layout.h"

namespace outside_air_temp {

extern ELEMENT_NEEDLE needle;

ELEMENT_STATIC_IMAGE dial = frame::static_image({.bitmap = DIAL_BITMAP, .next = frame::followed_by<needle>});

ELEMENT_NEEDLE needle = frame::needle({
    .bitmap = NEEDLE_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = NEEDLE_PIVOT,
    .token = READING,
    .callback = frame::limit<COLDEST, HOTTEST>,
    .scale = SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Outside air temperature"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace outside_air_temp

FRAME_GAUGE(outside_air_temp::dial, outside_air_temp::mouse_areas, frame::standard_hooks);
