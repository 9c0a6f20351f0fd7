// Where everything of the low oil pressure light stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace talvo_oil_warning {

// The engine speed, in percent, at or below which the light is on: the
// engine stopped or just starting stands for low oil pressure.
inline constexpr FLOAT64 LOW_PRESSURE_SPEED = 10;

inline constexpr ID BACKGROUND_BITMAP = 0x1200;
inline constexpr ID LAMP_BITMAP = 0x1400;  // image 0 unlit, image 1 (0x1401) lit
inline constexpr PIXPOINT LAMP_SIZE{27, 30};

}  // namespace talvo_oil_warning
