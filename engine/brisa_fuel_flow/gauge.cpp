// Fuel flow: one pointer on a dial marked 0 to 10 hundred pounds, held to
// the dial's range.
//
// The needle's own token is all the gauge reads. It keeps no bindings of the
// throttle (token 128) or of token 390, and does not store 528 in the latter
// at the first draw while the throttle reads below 5: nothing would read
// either binding, the panel's next refresh would overwrite the stored value
// before it reached the simulator, and they would cost two look-ups a pass
// and suggest a link to the throttle that the instrument does not have.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_fuel_flow {

extern ELEMENT_NEEDLE pointer;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<pointer>});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = POINTER_PIVOT,
    .token = sim::FUEL_FLOW,
    .callback = frame::limit<0.0, TOP_OF_SCALE>,
    .scale = FUEL_FLOW_SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Fuel Flow"),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_fuel_flow

FRAME_GAUGE(brisa_fuel_flow::background, brisa_fuel_flow::mouse_areas, frame::standard_hooks);
