// Hydraulic pressure: the engine panel's pressure instrument on the hydraulic
// system's pressure.
#include "../brisa_pressure_design/pressure_gauge.h"
#include "layout.h"

namespace brisa_hydraulic_pressure {
using gauge = brisa_pressure::Gauge<VARIANT>;
}

FRAME_GAUGE(brisa_hydraulic_pressure::gauge::background, brisa_hydraulic_pressure::gauge::mouse_areas,
            frame::standard_hooks);
