// The round pressure instrument of the engine panel, shared by the fuel, the
// hydraulic and the oil pressure gauges: what all three have in common, and
// the record in which each says where it differs.
#pragma once

#include <span>

#include "host_panel.h"

namespace brisa_pressure {

inline constexpr ID DIAL_BITMAP = 0x100;
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT DIAL_SIZE{332, 334};
inline constexpr PIXPOINT POINTER_SIZE{110, 12};

// One pressure gauge: the token its pointer follows, where the pointer turns,
// its calibration and its tooltip.
struct Variant {
  ID pressure_token;
  PIXPOINT pointer_at;
  PIXPOINT pointer_pivot;
  std::span<const NONLINEARITY> scale;
  const char* tooltip;

  // The pressure at which the pointer stops: its last calibration value, so
  // that the pointer never passes its last point.
  constexpr FLOAT64 top_pressure() const { return scale.back().value; }
};

}  // namespace brisa_pressure
