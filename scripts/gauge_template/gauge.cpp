// New gauge: one needle on a round dial, held to the dial's ends.
#include "gauge_frame.h"
#include "layout.h"

namespace new_gauge {

extern ELEMENT_NEEDLE needle;

ELEMENT_STATIC_IMAGE background =
    frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<needle>});

ELEMENT_NEEDLE needle = frame::needle({
    .bitmap = NEEDLE_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = NEEDLE_PIVOT,
    .token = READING,
    .callback = frame::limit<LOWEST, HIGHEST>,
    .scale = SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("New gauge"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace new_gauge

FRAME_GAUGE(new_gauge::background, new_gauge::mouse_areas, frame::standard_hooks);
