// Where everything of the engine starter stands: read by the gauge's records
// and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace talvo_starter {

inline constexpr ID FACE_BITMAP = 0x1200;
inline constexpr ID BUTTON_BITMAP = 0x1300;  // image 0 out, image 1 (0x1301) pushed in
inline constexpr PIXPOINT GAUGE_SIZE{80, 80};

inline constexpr PIXBOX BUTTON_AREA{3, 1, 75, 76};

}  // namespace talvo_starter
