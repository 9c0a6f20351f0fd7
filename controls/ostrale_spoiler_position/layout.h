// Where everything of the spoilers indicator stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace ostrale_spoiler_position {

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID INDICATOR_BITMAP = 0x1100;  // image 0 stripes (in), image 1 (0x1101) EXT (out)
inline constexpr PIXPOINT GAUGE_SIZE{44, 37};

// The window inside the frame, where the stripes or the EXT plate show.
inline constexpr PIXBOX WINDOW_BOX{5, 5, 34, 27};

}  // namespace ostrale_spoiler_position
