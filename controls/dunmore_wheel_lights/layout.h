// Where everything of the gear position lights stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace dunmore_wheel_lights {

// Above this the gear is down and locked; between 0 and this it is travelling.
inline constexpr FLOAT64 GEAR_DOWN_ABOVE = 16380;

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID GREEN_LAMPS_BITMAP = 0x1100;  // image 0 all unlit, image 1 (0x1101) the greens lit
inline constexpr ID RED_LAMP_BITMAP = 0x1300;     // image 0 the red lit, image 1 (0x1301) blank
inline constexpr PIXPOINT GAUGE_SIZE{320, 339};
inline constexpr PIXPOINT RED_LAMP_AT{117, 240};
inline constexpr PIXPOINT RED_LAMP_SIZE{80, 80};

// Lamp lenses, centres in gauge pixels: nose gear on top, the mains left and
// right, the red gear-unsafe lamp below in the middle of its own bitmap.
struct Lens {
  double x, y;
};
inline constexpr Lens NOSE_LAMP{157, 64};
inline constexpr Lens LEFT_LAMP{70, 160};
inline constexpr Lens RIGHT_LAMP{244, 160};
inline constexpr Lens RED_LAMP{RED_LAMP_AT.x + RED_LAMP_SIZE.x / 2.0, RED_LAMP_AT.y + RED_LAMP_SIZE.y / 2.0};
inline constexpr double GREEN_LENS_RADIUS = 34;
inline constexpr double RED_LENS_RADIUS = 30;

}  // namespace dunmore_wheel_lights
