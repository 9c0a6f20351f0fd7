// Where the oil pressure gauge differs from its two sister pressure gauges.
#pragma once

#include "../brisa_pressure_design/pressure_layout.h"
#include "simulator_numbers.h"

namespace brisa_oil_pressure {

inline constexpr PIXPOINT POINTER_AT{176, 176};
inline constexpr PIXPOINT POINTER_PIVOT{8, 7};

// The 0 mark at six o'clock and the 40 psi mark, 124.9 degrees on; the
// pointer stops there.
inline constexpr NONLINEARITY PRESSURE_SCALE[] = {
    {{183, 275}, 0, 0},
    {{84, 121}, 16384, 0},
};
inline constexpr FLOAT64 PRESSURE_PER_PSI = 16384.0 / 40;

inline constexpr brisa_pressure::Variant VARIANT{
    .pressure_token = sim::OIL_PRESSURE,
    .pointer_at = POINTER_AT,
    .pointer_pivot = POINTER_PIVOT,
    .scale = PRESSURE_SCALE,
    .tooltip = "Oil Pressure",
};

}  // namespace brisa_oil_pressure
