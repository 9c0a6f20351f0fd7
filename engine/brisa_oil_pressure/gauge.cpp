// Oil pressure: the engine panel's pressure instrument on the engine's oil
// pressure.
#include "../brisa_pressure_design/pressure_gauge.h"
#include "layout.h"

namespace brisa_oil_pressure {
using gauge = brisa_pressure::Gauge<VARIANT>;
}

FRAME_GAUGE(brisa_oil_pressure::gauge::background, brisa_oil_pressure::gauge::mouse_areas, frame::standard_hooks);
