// The records of a pressure gauge: the dial, and a pointer held between 0 and
// its top pressure. A gauge names its variant once:
//
//   using gauge = brisa_pressure::Gauge<VARIANT>;
//   FRAME_GAUGE(gauge::background, gauge::mouse_areas, frame::standard_hooks);
#pragma once

#include "gauge_frame.h"
#include "pressure_layout.h"

namespace brisa_pressure {

template <const Variant& V>
struct Gauge {
  static ELEMENT_STATIC_IMAGE background;
  static ELEMENT_NEEDLE pointer;
  static MOUSERECT mouse_areas[4];
};

template <const Variant& V>
ELEMENT_STATIC_IMAGE Gauge<V>::background = frame::static_image({
    .bitmap = DIAL_BITMAP,
    .next = frame::followed_by<Gauge<V>::pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

template <const Variant& V>
ELEMENT_NEEDLE Gauge<V>::pointer = frame::needle({
    .bitmap = POINTER_BITMAP,
    .position = V.pointer_at,
    .pivot = V.pointer_pivot,
    .token = V.pressure_token,
    .callback = frame::limit<0.0, V.top_pressure()>,
    .scale = V.scale,
    .flags = IMAGE_LUMINOUS_DIAL,
});

template <const Variant& V>
MOUSERECT Gauge<V>::mouse_areas[4] = {
    frame::mouse_parent(),
    frame::mouse_tooltip(V.tooltip),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_pressure
