// Where everything of the autopilot control panel stands: read by the
// gauge's records and by its artwork, which paints the knobs, legends and
// readout windows where the lamps and the digits land.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace corvane_autoflight_panel {

// Bitmaps; every lamp's lit image is its number + 1.
inline constexpr ID PANEL_BITMAP = 0x1800;
inline constexpr ID AUTOPILOT_BUTTON_BITMAP = 0x1100;
inline constexpr ID ALTITUDE_BUTTON_BITMAP = 0x1200;
inline constexpr ID NAV_BUTTON_BITMAP = 0x1300;
inline constexpr ID APPROACH_BUTTON_BITMAP = 0x1400;
inline constexpr ID VERTICAL_SPEED_KNOB_BITMAP = 0x1600;
inline constexpr ID HEADING_KNOB_BITMAP = 0x1700;
inline constexpr ID SPEED_KNOB_BITMAP = 0x1900;

inline constexpr PIXPOINT PANEL_SIZE{361, 137};
inline constexpr PIXPOINT BUTTON_SIZE{27, 19};
inline constexpr PIXPOINT VERTICAL_SPEED_KNOB_SIZE{25, 24};
inline constexpr PIXPOINT HOLD_KNOB_SIZE{33, 33};

inline constexpr PIXPOINT AUTOPILOT_BUTTON_AT{181, 68};
inline constexpr PIXPOINT ALTITUDE_BUTTON_AT{208, 68};
inline constexpr PIXPOINT NAV_BUTTON_AT{181, 88};
inline constexpr PIXPOINT APPROACH_BUTTON_AT{208, 88};
inline constexpr PIXPOINT VERTICAL_SPEED_KNOB_AT{63, 81};
inline constexpr PIXPOINT HEADING_KNOB_AT{249, 84};
inline constexpr PIXPOINT SPEED_KNOB_AT{306, 84};

// Text boxes: top-left corner and size; the digits fill the box's height.
struct TextBox {
  PIXPOINT at;
  PIXPOINT size;
};
inline constexpr TextBox ALTITUDE_READOUT{{114, 61}, {188, 24}};
// Mended: at (60, 61) and 242 x 24 the vertical speed's fifth character,
// from -1000 ft/min down, landed on the altitude's first digit, and "-700"
// stood 4 px from "05000", reading as one number. The window now takes the
// five characters of -9900 in smaller digits, from further left, over its
// SET knob, and ends 8 px short of the altitude's digits, so a rim of the
// panel parts the two readouts.
inline constexpr TextBox VERTICAL_SPEED_READOUT{{53, 63}, {55, 20}};
inline constexpr int VERTICAL_SPEED_CHARACTERS = 5;
inline constexpr TextBox HEADING_READOUT{{250, 66}, {113, 24}};
inline constexpr TextBox SPEED_READOUT{{307, 66}, {56, 24}};

// Orange digits on the seven-segment face.
inline constexpr UINT32 READOUT_COLOUR = 0x0080FF;
inline constexpr const char* READOUT_FACE = "Quartz";
inline constexpr SINT32 READOUT_WEIGHT = 100;

// Mouse areas, in list order. The HOLD centres overlap the halves of their
// knobs, and an earlier area takes a pixel that a later one shares.
inline constexpr PIXBOX AUTOPILOT_BUTTON_AREA{182, 58, 23, 26};
inline constexpr PIXBOX ALTITUDE_BUTTON_AREA{209, 58, 25, 29};
inline constexpr PIXBOX NAV_BUTTON_AREA{182, 89, 22, 32};
inline constexpr PIXBOX APPROACH_BUTTON_AREA{211, 88, 19, 33};
inline constexpr PIXBOX ALTITUDE_UP_AREA{136, 75, 17, 56};
inline constexpr PIXBOX HEADING_UP_AREA{266, 79, 22, 43};
inline constexpr PIXBOX HEADING_DOWN_AREA{242, 77, 20, 53};
inline constexpr PIXBOX HEADING_HOLD_AREA{258, 85, 14, 53};  // its last row is one below the panel
inline constexpr PIXBOX ALTITUDE_DOWN_AREA{111, 64, 21, 55};
inline constexpr PIXBOX VERTICAL_SPEED_DOWN_AREA{24, 37, 21, 43};
inline constexpr PIXBOX VERTICAL_SPEED_UP_AREA{21, 81, 24, 39};
inline constexpr PIXBOX VERTICAL_SPEED_HOLD_AREA{64, 81, 24, 23};
inline constexpr PIXBOX SPEED_UP_AREA{326, 78, 22, 40};
inline constexpr PIXBOX SPEED_DOWN_AREA{299, 75, 18, 55};
inline constexpr PIXBOX SPEED_HOLD_AREA{315, 85, 15, 48};

}  // namespace corvane_autoflight_panel
