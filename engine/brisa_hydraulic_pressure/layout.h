// Where the hydraulic pressure gauge differs from its two sister pressure gauges.
#pragma once

#include "../brisa_pressure_design/pressure_layout.h"
#include "simulator_numbers.h"

namespace brisa_hydraulic_pressure {

inline constexpr PIXPOINT POINTER_AT{173, 173};
inline constexpr PIXPOINT POINTER_PIVOT{9, 7};

// The 0 mark by three o'clock; 215 degrees on, past the 1 and 2 marks, the
// lower end of the green band; 9 degrees further, the stop inside the green
// band short of the 3 mark.
inline constexpr NONLINEARITY PRESSURE_SCALE[] = {
    {{263, 206}, 0, 0},
    {{113, 87}, 9217.5, 0},
    {{126, 76}, 19440, 0},
};

inline constexpr brisa_pressure::Variant VARIANT{
    .pressure_token = sim::HYDRAULIC_PRESSURE,
    .pointer_at = POINTER_AT,
    .pointer_pivot = POINTER_PIVOT,
    .scale = PRESSURE_SCALE,
    .tooltip = "Hydraulic Pressure",
};

}  // namespace brisa_hydraulic_pressure
