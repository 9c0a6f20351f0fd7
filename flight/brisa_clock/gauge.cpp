// Cockpit clock: hour, minute and sweep-second hands on the simulator's
// clock, and a two-decimal readout below the hub whose left and right halves
// step its value down and up while held.
#include "gauge_frame.h"
#include "layout.h"

namespace brisa_clock {

constexpr UINT32 WHITE = 0xFFFFFF;
constexpr SINT32 REGULAR = 400;

// Each record's next names the one defined after it, so the records are declared ahead. The
// readout's "%05.2f" pads to five characters: 7.5 shows as 07.50.
extern ELEMENT_STRING readout;
extern ELEMENT_NEEDLE hour_hand;
extern ELEMENT_NEEDLE minute_hand;
extern ELEMENT_NEEDLE second_hand;

// Head of the chain: the macro at the end is given only this record, and the others are reached
// through next.
ELEMENT_STATIC_IMAGE dial = frame::static_image(
    {.bitmap = DIAL_BITMAP, .next = frame::followed_by<readout>, .flags = IMAGE_LUMINOUS_DIAL});

// Under the hands.
ELEMENT_STRING readout = frame::string({
    .position = READOUT_AT,
    .box = READOUT_BOX,
    .token = sim::CLOCK_READOUT,
    .callback = frame::formatted_text<"%05.2f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = REGULAR,
    .next = frame::followed_by<hour_hand>,
});

// The hour arrives unreduced: 15 runs three hours past the last point, 12, and lands close to the
// 3 mark.
ELEMENT_NEEDLE hour_hand = frame::needle({
    .bitmap = HOUR_HAND_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = HOUR_HAND_PIVOT,
    .token = sim::CLOCK_HOUR,
    .callback = frame::pass_through,
    .scale = HOUR_SCALE,
    .next = frame::followed_by<minute_hand>,
});

// The last step spans 14 minutes, 45 to 59, and its rate also carries the hand from 59 to 60.
ELEMENT_NEEDLE minute_hand = frame::needle({
    .bitmap = MINUTE_HAND_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = MINUTE_HAND_PIVOT,
    .token = sim::CLOCK_MINUTE,
    .callback = frame::pass_through,
    .scale = MINUTE_SCALE,
    .next = frame::followed_by<second_hand>,
});

// No next: the chain ends here.
ELEMENT_NEEDLE second_hand = frame::needle({
    .bitmap = SECOND_HAND_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = SECOND_HAND_PIVOT,
    .token = sim::CLOCK_SECOND,
    .callback = frame::pass_through,
    .scale = SECOND_SCALE,
});

// Columns 154 to 161, between the two halves, belong to neither area. The end entry must stay
// last.
MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_area(READOUT_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_CLOCK_READOUT_UP>),
    frame::mouse_area(READOUT_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_CLOCK_READOUT_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_clock

// No callback reads a module variable, so the standard hooks suffice.
FRAME_GAUGE(brisa_clock::dial, brisa_clock::mouse_areas, frame::standard_hooks);
