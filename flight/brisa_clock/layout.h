// Where everything of the cockpit clock stands: read by the gauge's records
// and by its artwork, so the dial marks and the hands agree by construction.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_clock {

inline constexpr ID DIAL_BITMAP = 0x1400;
inline constexpr ID HOUR_HAND_BITMAP = 0x1100;
inline constexpr ID MINUTE_HAND_BITMAP = 0x1200;
inline constexpr ID SECOND_HAND_BITMAP = 0x1300;
inline constexpr PIXPOINT DIAL_SIZE{303, 302};
inline constexpr PIXPOINT HOUR_HAND_SIZE{88, 23};
inline constexpr PIXPOINT MINUTE_HAND_SIZE{116, 23};
inline constexpr PIXPOINT SECOND_HAND_SIZE{155, 15};

// All three hands turn about the dial centre; the sweep-second hand's
// counterweight lies to the left of its hub.
inline constexpr PIXPOINT DIAL_CENTRE{156, 149};
inline constexpr PIXPOINT HOUR_HAND_PIVOT{14, 13};
inline constexpr PIXPOINT MINUTE_HAND_PIVOT{15, 13};
inline constexpr PIXPOINT SECOND_HAND_PIVOT{54, 8};

// Each hand reads its token as it comes: no reduction to twelve hours or
// sixty minutes. The panel carries a hand on past its last point at the rate
// of the last quarter, so the hands go round.
inline constexpr NONLINEARITY HOUR_SCALE[] = {
    {{158, 50}, 0, 0},
    {{254, 148}, 3, 0},
    {{157, 248}, 6, 0},
    {{60, 148}, 9, 0},
    {{155, 46}, 12, 0},
};

// The last point, 59, stands just left of the 12 mark.
inline constexpr NONLINEARITY MINUTE_SCALE[] = {
    {{158, 47}, 0, 0},
    {{255, 148}, 15, 0},
    {{156, 247}, 30, 0},
    {{56, 148}, 45, 0},
    {{155, 47}, 59, 0},
};

inline constexpr NONLINEARITY SECOND_SCALE[] = {
    {{158, 51}, 0, 0},
    {{257, 148}, 15, 0},
    {{156, 248}, 30, 0},
    {{57, 148}, 45, 0},
    {{155, 41}, 59, 0},
};

// The readout below the hub: its text box, and the halves that step it.
inline constexpr PIXPOINT READOUT_AT{125, 186};
inline constexpr PIXPOINT READOUT_BOX{183, 34};
inline constexpr PIXBOX READOUT_UP_AREA{162, 179, 49, 32};
inline constexpr PIXBOX READOUT_DOWN_AREA{109, 177, 45, 32};

}  // namespace brisa_clock
