// Where the fuel pressure gauge differs from its two sister pressure gauges.
#pragma once

#include "../brisa_pressure_design/pressure_layout.h"
#include "simulator_numbers.h"

namespace brisa_fuel_pressure {

inline constexpr PIXPOINT POINTER_AT{175, 176};
inline constexpr PIXPOINT POINTER_PIVOT{9, 7};

// The 0 mark at six o'clock and the 2 mark, 65.2 degrees on; the pointer
// stops there.
inline constexpr NONLINEARITY PRESSURE_SCALE[] = {
    {{183, 279}, 0, 0},
    {{75, 232}, 2376, 0},
};
inline constexpr FLOAT64 PRESSURE_PER_MARK = 2376.0 / 2;

inline constexpr brisa_pressure::Variant VARIANT{
    .pressure_token = sim::FUEL_PRESSURE,
    .pointer_at = POINTER_AT,
    .pointer_pivot = POINTER_PIVOT,
    .scale = PRESSURE_SCALE,
    .tooltip = "Fuel Pressure",
};

}  // namespace brisa_fuel_pressure
