// Fuel quantity: one pointer on a dial marked 0 to 50 hundred pounds, round
// from the lower left to the lower right. No tooltip.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_fuel_quantity {

extern ELEMENT_NEEDLE pointer;

ELEMENT_STATIC_IMAGE background = frame::static_image({
    .bitmap = DIAL_BITMAP,
    .next = frame::followed_by<pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = POINTER_AT,
    .pivot = POINTER_PIVOT,
    .token = sim::FUEL_QUANTITY,
    .callback = frame::pass_through,
    .scale = QUANTITY_SCALE,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_fuel_quantity

FRAME_GAUGE(brisa_fuel_quantity::background, brisa_fuel_quantity::mouse_areas, frame::standard_hooks);
