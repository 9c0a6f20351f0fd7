// Altimeter: one pointer over a dial marked 0 to 9 in hundreds of feet, a
// five-digit altitude counter, and the barometric setting in hectopascals
// and inches of mercury, set with the B knob at the lower left.
#include "gauge_frame.h"

namespace corvane_altitude {

constexpr ID KEY_BAROMETRIC_SETTING_UP = 65883;
constexpr ID KEY_BAROMETRIC_SETTING_DOWN = 65884;

constexpr UINT32 WHITE = 0xFFFFFF;
constexpr SINT32 SEMIBOLD = 600;

// 0 feet at the top, 500 at the bottom, seen from the dial centre. The
// panel keeps the pointer turning at the same rate beyond both ends, so it
// goes round once per thousand feet. The bottom point stands on the centre
// line: a pixel to its right would make a thousand feet 359 degrees, and the
// pointer would fall 100 ft behind its counter by 37,000 ft.
const NONLINEARITY altitude_scale[] = {
    {{162, 57}, 0, 0},
    {{162, 280}, 500, 0},
};

extern ELEMENT_NEEDLE pointer;
extern ELEMENT_STRING altitude_counter;
extern ELEMENT_STRING hectopascal_window;
extern ELEMENT_STRING inches_of_mercury_window;

ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = 0x100, .next = frame::followed_by<pointer>});

ELEMENT_NEEDLE pointer = frame::needle({
    .bitmap = 0x1100,
    .position = {162, 162},
    .pivot = {1, 11},
    .token = 74,  // indicated altitude, feet
    .callback = frame::pass_through,
    .scale = altitude_scale,
    .next = frame::followed_by<altitude_counter>,
});

ELEMENT_STRING altitude_counter = frame::string({
    .position = {103, 102},
    .box = {209, 55},
    .token = 74,  // indicated altitude, feet
    .callback = frame::formatted_text<"%05.0f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = SEMIBOLD,
    .next = frame::followed_by<hectopascal_window>,
});

ELEMENT_STRING hectopascal_window = frame::string({
    .position = {90, 204},
    .box = {222, 27},
    .token = 75,  // barometric setting, hectopascals
    .callback = frame::formatted_text<"%.0f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = SEMIBOLD,
    .next = frame::followed_by<inches_of_mercury_window>,
});

ELEMENT_STRING inches_of_mercury_window = frame::string({
    .position = {173, 204},
    .box = {139, 27},
    .token = 76,  // barometric setting, inches of mercury
    .callback = frame::formatted_text<"%.2f">,
    .color = WHITE,
    .font = "Courier New",
    .weight = SEMIBOLD,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Altimeter"),
    // Right half of the knob raises the setting, left half lowers it.
    frame::mouse_area({45, 251, 29, 57}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<KEY_BAROMETRIC_SETTING_UP>),
    frame::mouse_area({5, 250, 35, 60}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<KEY_BAROMETRIC_SETTING_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace corvane_altitude

FRAME_GAUGE("corvane_altitude", corvane_altitude::background, corvane_altitude::mouse_areas, frame::standard_hooks);
