// Altimeter: one pointer over a dial marked 0 to 9 in hundreds of feet, a
// five-digit altitude counter, and the barometric setting in hectopascals
// and inches of mercury, set with the B knob at the lower left.
#include "gauge_frame.h"
#include "layout.h"

namespace corvane_altitude {

constexpr UINT32 WHITE = 0xFFFFFF;
constexpr SINT32 SEMIBOLD = 600;

// Declared ahead because each record names its successor as a template argument before that record
// is defined.
extern ELEMENT_NEEDLE pointer;
extern ELEMENT_STRING altitude_counter;
extern ELEMENT_STRING hectopascal_window;
extern ELEMENT_STRING inches_of_mercury_window;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = BACKGROUND_BITMAP, .next = frame::followed_by<pointer>});

// Passed through without a limit, since the scale's ends at 0 and 500 ft are not stops: 3,250 ft
// makes three and a quarter turns and stands midway between 2 and 3.
ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = DIAL_CENTRE,
    .pivot = POINTER_PIVOT,
    .token = sim::INDICATED_ALTITUDE,
    .callback = frame::pass_through,
    .scale = ALTITUDE_SCALE,
    .next = frame::followed_by<altitude_counter>,
});

// Rounded to whole feet and zero-padded to the five places the artwork's window is drawn for: 950
// shows 00950. A minus sign takes one place, so -40 shows -0040.
ELEMENT_STRING altitude_counter = frame::string({
    .position = ALTITUDE_COUNTER.at,
    .box = ALTITUDE_COUNTER.size,
    .token = sim::INDICATED_ALTITUDE,
    .callback = frame::formatted_text<"%05.0f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = SEMIBOLD,
    .next = frame::followed_by<hectopascal_window>,
});

// Not padded: 1013.25 shows 1013, while 998 fills only three of the window's four places.
ELEMENT_STRING hectopascal_window = frame::string({
    .position = HECTOPASCAL_WINDOW.at,
    .box = HECTOPASCAL_WINDOW.size,
    .token = sim::BAROMETRIC_HECTOPASCALS,
    .callback = frame::formatted_text<"%.0f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = SEMIBOLD,
    .next = frame::followed_by<inches_of_mercury_window>,
});

// Two decimals fill five places with the point, as in 29.92. The simulator supplies this value
// separately; nothing here converts it from hectopascals.
ELEMENT_STRING inches_of_mercury_window = frame::string({
    .position = INCHES_OF_MERCURY_WINDOW.at,
    .box = INCHES_OF_MERCURY_WINDOW.size,
    .token = sim::BAROMETRIC_INCHES_OF_MERCURY,
    .callback = frame::formatted_text<"%.2f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = SEMIBOLD,
});

// The knob keeps no setting here: a click only sends the simulator a key event, and the windows
// follow its values.
MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Altimeter"),
    frame::mouse_area(SETTING_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_BAROMETRIC_SETTING_UP>),
    frame::mouse_area(SETTING_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_BAROMETRIC_SETTING_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace corvane_altitude

FRAME_GAUGE(corvane_altitude::background, corvane_altitude::mouse_areas, frame::standard_hooks);
