// Where everything of the machmeter stands: read by the gauge's records and
// by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_machmeter {

inline constexpr ID DIAL_BITMAP = 0x1300;
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT DIAL_SIZE{235, 235};
inline constexpr PIXPOINT POINTER_SIZE{118, 7};

inline constexpr PIXPOINT POINTER_AT{123, 120};
inline constexpr PIXPOINT POINTER_PIVOT{35, 4};

// The top tick for 0, then the marks .7 round to 1.2; the short arc from the
// top tick to .7 carries the whole range below .7.
inline constexpr NONLINEARITY MACH_SCALE[] = {
    {{127, 35}, 0, 0},    {{151, 47}, 0.7, 0},  {{200, 93}, 0.8, 0},  {{185, 170}, 0.9, 0},
    {{124, 207}, 1.0, 0}, {{57, 174}, 1.1, 0},  {{49, 93}, 1.2, 0},
};

}  // namespace brisa_machmeter
