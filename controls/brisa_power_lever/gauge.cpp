// Throttle and flaps quadrant: the throttle grip slides with the throttle
// lever position and the flaps pointer with the flaps; dragging over the
// throttle slot sets the throttle from the height of the mouse pointer.
#include <cstdint>
#include <limits>

#include "gauge_frame.h"
#include "layout.h"

namespace brisa_power_lever {

using frame::Axis;

// The throttle value for a pointer `row` rows below the drag area's top
// edge. Rows the area holds give whole hundreds from 10000 down to -15200;
// a row no pointer can reach saturates at the ends of the 32-bit range
// instead of overflowing.
constexpr SINT32 throttle_for_row(SINT32 row) {
  const std::int64_t value = (std::int64_t{THROTTLE_ROW_AT_ZERO} - row) * THROTTLE_PER_ROW;
  if (value > std::numeric_limits<SINT32>::max()) return std::numeric_limits<SINT32>::max();
  if (value < std::numeric_limits<SINT32>::min()) return std::numeric_limits<SINT32>::min();
  return static_cast<SINT32>(value);
}

// The panel passes the pointer relative to the area's top left corner.
SINT32 FSAPI drag_throttle(PIXPOINT* pointer, FLAGS32) {
  frame::trigger_key_event(sim::KEY_THROTTLE_SET, static_cast<UINT32>(throttle_for_row(pointer->y)));
  return 0;
}

extern ELEMENT_SLIDER grip;
extern ELEMENT_SLIDER flaps_pointer;

ELEMENT_STATIC_IMAGE quadrant = frame::static_image(
    {.bitmap = QUADRANT_BITMAP, .next = frame::followed_by<grip>, .flags = IMAGE_LUMINOUS_DIAL});

ELEMENT_SLIDER grip = frame::slider({
    .bitmap = GRIP_BITMAP,
    .position = GRIP_AT,
    .x = {.callback = frame::pass_through_axis<Axis::x>},
    .y = {.token = sim::THROTTLE_POSITION, .scale = GRIP_SCALE, .callback = frame::pass_through_axis<Axis::y>},
    .next = frame::followed_by<flaps_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_SLIDER flaps_pointer = frame::slider({
    .bitmap = FLAPS_POINTER_BITMAP,
    .position = FLAPS_POINTER_AT,
    .x = {.callback = frame::pass_through_axis<Axis::x>},
    .y = {.token = sim::FLAPS_POSITION, .scale = FLAPS_SCALE, .callback = frame::pass_through_axis<Axis::y>},
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Throttle/Flaps quadrant"),
    frame::mouse_area(THROTTLE_AREA, CURSOR_HAND, MOUSE_LEFTDRAG, drag_throttle),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_power_lever

FRAME_GAUGE(brisa_power_lever::quadrant, brisa_power_lever::mouse_areas, frame::standard_hooks);
