// Where everything of the attitude indicator stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace corvane_horizon {

inline constexpr ID BANK_SCALE_BITMAP = 0x1700;
inline constexpr ID BALL_BITMAP = 0x100;  // frame image 0x101
inline constexpr ID AIRCRAFT_SYMBOL_BITMAP = 0x1200;
inline constexpr ID BANK_POINTER_BITMAP = 0x1400;  // frame image 0x1401
inline constexpr ID BEZEL_BITMAP = 0x1800;
inline constexpr PIXPOINT GAUGE_SIZE{133, 133};
inline constexpr PIXPOINT AIRCRAFT_SYMBOL_SIZE{63, 40};

// The ball's texture and its centre, which stands at the frame's centre at
// rest. Mend: 133 x 176 with the centre at (68, 110), not 133 x 133 with
// (68, 67). The window reaches 45.5 pixels from the frame's centre and 90
// degrees of pitch move the ball 62.5 pixels, so the sky must reach 109
// rows above the centre for the window to show it at every pitch; with 67
// rows above the horizon it ran out into a black band from about 30 degrees
// nose-up. Below the horizon the ground is transparent, the texture or no
// texture alike, so 66 rows hold the ladder down to 90 degrees nose-down (a
// ball reaching as far below cost its frames 7 % more for the same picture).
inline constexpr PIXPOINT BALL_SIZE{133, 176};
inline constexpr PIXPOINT BALL_CENTRE{68, 110};
inline constexpr PIXPOINT BANK_POINTER_CENTRE{67, 69};
inline constexpr PIXPOINT AIRCRAFT_SYMBOL_AT{36, 64};

// 25/36 pixels per degree: 90 degrees of pitch move the ball 62.5 pixels.
inline constexpr FLOAT64 PITCH_SCALE = 0.694444444444444;
inline constexpr FLOAT64 AIRCRAFT_SYMBOL_SCALE = -1.15;
inline constexpr FLOAT64 BANK_POINTER_X_SCALE = 0.908333333333333;

// The knob at the lower left of the bezel: right half raises the symbol.
inline constexpr PIXBOX RAISE_SYMBOL_AREA{19, 103, 18, 27};
inline constexpr PIXBOX LOWER_SYMBOL_AREA{0, 101, 16, 31};

}  // namespace corvane_horizon
