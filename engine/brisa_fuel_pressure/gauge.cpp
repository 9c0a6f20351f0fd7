// Fuel pressure: the engine panel's pressure instrument on the fuel pressure.
#include "../brisa_pressure_design/pressure_gauge.h"
#include "layout.h"

namespace brisa_fuel_pressure {
using gauge = brisa_pressure::Gauge<VARIANT>;
}

FRAME_GAUGE(brisa_fuel_pressure::gauge::background, brisa_fuel_pressure::gauge::mouse_areas, frame::standard_hooks);
