// Where everything of the master caution light stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace corvane_warning_lamp {

inline constexpr ID BACKGROUND_BITMAP = 0x100;  // all transparent
inline constexpr ID LIGHT_BITMAP = 0x1200;      // image 0 unlit, image 1 (0x1201) lit
inline constexpr PIXPOINT GAUGE_SIZE{49, 31};

// The lens inside its frame; the click area is the lens.
inline constexpr PIXBOX LENS_AREA{5, 3, 40, 24};

// The light comes on in flight at a high level with good supply, or whenever
// the supply is weak or switched off.
inline constexpr FLOAT64 HIGH_LEVEL_ABOVE = 11000;
inline constexpr FLOAT64 GOOD_SUPPLY_ABOVE = 70;
inline constexpr FLOAT64 WEAK_SUPPLY_BELOW = 5;

inline constexpr const char* CAUTION_NAME = "caution";

}  // namespace corvane_warning_lamp
