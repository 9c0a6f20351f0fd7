// Spoilers indicator: a small window showing diagonal stripes while the
// spoilers are in and an orange EXT plate while the simulator reports them
// out. The spoilers position goes to the panel unchanged; the panel's icon
// rule picks the picture.
#include "gauge_frame.h"
#include "layout.h"

namespace ostrale_spoiler_position {

extern ELEMENT_ICON indicator;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<indicator>});

ELEMENT_ICON indicator = frame::icon({
    .bitmap = INDICATOR_BITMAP,
    .position = {0, 0},
    .token = sim::SPOILERS_POSITION,
    .callback = frame::pass_through,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Spoilers Indicator"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace ostrale_spoiler_position

FRAME_GAUGE(ostrale_spoiler_position::background, ostrale_spoiler_position::mouse_areas, frame::standard_hooks);
