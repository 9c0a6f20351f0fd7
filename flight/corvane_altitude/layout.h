// Where everything of the altimeter stands: read by the gauge's records and
// by its artwork, which draws the readout windows round the text boxes.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace corvane_altitude {

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT BACKGROUND_SIZE{310, 312};
inline constexpr PIXPOINT POINTER_SIZE{116, 23};

inline constexpr PIXPOINT DIAL_CENTRE{162, 162};
inline constexpr PIXPOINT POINTER_PIVOT{1, 11};

// 0 feet at the top, 500 at the bottom, seen from the dial centre. The
// panel keeps the pointer turning at the same rate beyond both ends, so it
// goes round once per thousand feet. The bottom point stands on the centre
// line: a pixel to its right would make a thousand feet 359 degrees, and the
// pointer would fall 100 ft behind its counter by 37,000 ft.
inline constexpr NONLINEARITY ALTITUDE_SCALE[] = {
    {{162, 57}, 0, 0},
    {{162, 280}, 500, 0},
};

// Text boxes: top-left corner and size.
struct TextBox {
  PIXPOINT at;
  PIXPOINT size;
};
inline constexpr TextBox ALTITUDE_COUNTER{{103, 102}, {209, 55}};
inline constexpr TextBox HECTOPASCAL_WINDOW{{90, 204}, {222, 27}};
inline constexpr TextBox INCHES_OF_MERCURY_WINDOW{{173, 204}, {139, 27}};

// The B knob: right half raises the setting, left half lowers it.
inline constexpr PIXBOX SETTING_UP_AREA{45, 251, 29, 57};
inline constexpr PIXBOX SETTING_DOWN_AREA{5, 250, 35, 60};

}  // namespace corvane_altitude
