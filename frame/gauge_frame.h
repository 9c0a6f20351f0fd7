// The module template every gauge is built from.
//
// A gauge's own source holds only its records and a few callbacks:
//
//   namespace my_gauge {
//   extern ELEMENT_NEEDLE pointer;
//   ELEMENT_STATIC_IMAGE background = frame::static_image({.bitmap = 0x1300, .next = frame::followed_by<pointer>});
//   ELEMENT_NEEDLE pointer = frame::needle({...});
//   MOUSERECT mouse_areas[] = {frame::mouse_parent(), frame::mouse_tooltip("..."), frame::mouse_end_parent(),
//                              frame::mouse_end()};
//   }
//   FRAME_GAUGE(my_gauge::background, my_gauge::mouse_areas, frame::standard_hooks);
//
// The frame supplies the exported linkage and import table, the gauge header,
// the library entry point, the standard gauge callback with its handling of
// the outside sound library, and the standard element and mouse callbacks.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <span>

#include "frame_state.h"
#include "host_panel.h"

// Defined once per module by FRAME_GAUGE.
extern GAUGEHDR frame_gauge_header;

GAUGE_EXPORT GAUGESLINKAGE Linkage;
GAUGE_EXPORT GAUGESIMPORT ImportTable;

GAUGE_EXPORT FRAME_STATE GaugeFrameState;

namespace frame {

// ---------------------------------------------------------------- gauge callback

// Where a gauge departs from the standard gauge callback.
struct GaugeHooks {
  std::span<MODULE_VAR> globals{};  // refreshed with lookup_var at every pre-update, in this order
  void (*first_draw)() = nullptr;   // run once, at the module's first pre-draw
  void (*pre_install)() = nullptr;
  void (*pre_kill)() = nullptr;     // after the sound library is released
};

inline constexpr GaugeHooks standard_hooks{};

// The standard gauge callback's work for one service code.
void serve(const GaugeHooks& hooks, SINT32 service_id);

// The panel's services, as the panel wrote them into the import table.
inline PANELS* panels() { return ImportTable.panels.fnptr; }

inline void trigger_key_event(ID event, UINT32 value) { panels()->trigger_key_event(event, value); }

// ---------------------------------------------------------------- element records

inline constexpr FAILURE_RECORD no_failures[] = {{0, 0}};

// The next-element list of an element followed by exactly one other.
template <auto& Next>
inline ELEMENT_HEADER* followed_by[2] = {&Next.header, nullptr};

constexpr ELEMENT_HEADER element_header(ElementType type, ID bitmap, PIXPOINT position, PIXPOINT offset,
                                        ELEMENT_HEADER** next, FLAGS32 flags) {
  return ELEMENT_HEADER{type, bitmap, position, offset, &frame_gauge_header, next, no_failures, flags, 0};
}

constexpr MODULE_VAR token(ID id) { return MODULE_VAR{id, 0.0}; }
inline constexpr ID NO_TOKEN = 0;

struct StaticImageSpec {
  ID bitmap;
  PIXPOINT position{0, 0};
  ELEMENT_HEADER** next = nullptr;
  FLAGS32 flags = IMAGE_DIAL;
};

constexpr ELEMENT_STATIC_IMAGE static_image(const StaticImageSpec& s) {
  return {element_header(ELEMENT_TYPE_STATIC_IMAGE, s.bitmap, s.position, {0, 0}, s.next, s.flags)};
}

struct NeedleSpec {
  ID bitmap;
  PIXPOINT position;
  PIXPOINT pivot;
  ID token = NO_TOKEN;
  NEEDLE_UPDATE_CALLBACK callback;
  std::span<const NONLINEARITY> scale;
  ELEMENT_HEADER** next = nullptr;
  FLAGS32 flags = IMAGE_DIAL;
};

constexpr ELEMENT_NEEDLE needle(const NeedleSpec& s) {
  return {element_header(ELEMENT_TYPE_NEEDLE, s.bitmap, s.position, s.pivot, s.next, s.flags),
          token(s.token),
          s.callback,
          s.scale.data(),
          static_cast<SINT32>(s.scale.size()),
          0.0};
}

struct StringSpec {
  PIXPOINT position;
  PIXPOINT box;
  ID token = NO_TOKEN;
  STRING_UPDATE_CALLBACK callback;
  UINT32 color;
  const char* font;
  SINT32 weight;
  ELEMENT_HEADER** next = nullptr;
  FLAGS32 flags = IMAGE_DIAL;
};

inline constexpr FLAGS32 STRING_TEXT_FLAGS = 0x4240;
inline constexpr SINT32 CHARSET_DEFAULT = 1;

constexpr ELEMENT_STRING string(const StringSpec& s) {
  return {element_header(ELEMENT_TYPE_STRING, NO_RESOURCE, s.position, {0, 0}, s.next, s.flags),
          {token(s.token), token(NO_TOKEN), token(NO_TOKEN)},
          s.box,
          nullptr,
          0,
          s.color,
          0,
          0,
          s.font,
          s.weight,
          CHARSET_DEFAULT,
          0,
          STRING_TEXT_FLAGS,
          s.callback};
}

struct SliderAxisSpec {
  ID token = NO_TOKEN;
  FLOAT64 scale = 0.0;
  SLIDER_UPDATE_CALLBACK callback;
};

struct SliderSpec {
  ID bitmap;
  PIXPOINT position;
  SliderAxisSpec x;
  SliderAxisSpec y;
  ELEMENT_HEADER** next = nullptr;
  FLAGS32 flags = IMAGE_DIAL;
};

constexpr ELEMENT_SLIDER slider(const SliderSpec& s) {
  return {element_header(ELEMENT_TYPE_SLIDER, s.bitmap, s.position, {0, 0}, s.next, s.flags),
          {token(s.x.token), s.x.scale, s.x.callback},
          {token(s.y.token), s.y.scale, s.y.callback}};
}

struct IconSpec {
  ID bitmap;  // image 0; image 1 is bitmap + 1
  PIXPOINT position;
  ID token = NO_TOKEN;
  ICON_UPDATE_CALLBACK callback;
  ELEMENT_HEADER** next = nullptr;
  FLAGS32 flags = IMAGE_DIAL;
};

inline constexpr SINT32 ICON_SWITCH_TYPE_STEPS = 3;

constexpr ELEMENT_ICON icon(const IconSpec& s) {
  return {element_header(ELEMENT_TYPE_ICON, s.bitmap, s.position, {0, 0}, s.next, s.flags),
          token(s.token),
          ICON_SWITCH_TYPE_STEPS,
          2,
          s.callback};
}

struct SpriteAxisSpec {
  ID token = NO_TOKEN;
  FLOAT64 scale = 0.0;
  SPRITE_UPDATE_CALLBACK callback;
};

struct SpriteSpec {
  ID bitmap;  // the moving texture; its frame image is bitmap + 1
  PIXPOINT position{0, 0};
  PIXPOINT texture_centre;
  SpriteAxisSpec x;
  SpriteAxisSpec y;
  SpriteAxisSpec angle;
  ELEMENT_HEADER** next = nullptr;
  FLAGS32 flags = IMAGE_DIAL;
};

constexpr ELEMENT_SPRITE sprite(const SpriteSpec& s) {
  return {element_header(ELEMENT_TYPE_SPRITE, s.bitmap, s.position, s.texture_centre, s.next, s.flags),
          {token(s.x.token), s.x.scale, s.x.callback},
          {token(s.y.token), s.y.scale, s.y.callback},
          {token(s.angle.token), s.angle.scale, s.angle.callback},
          1.0f,
          1.0f};
}

// ---------------------------------------------------------------- element callbacks

template <class Element>
inline void light(Element* element) {
  element->header.image_flags |= IMAGE_USE_BRIGHT;
}

// The two inclusive bounds of a limit callback, as ordered comparisons: a value
// that is not a number fails both and passes unchanged.
constexpr FLOAT64 limited(FLOAT64 value, FLOAT64 lower, FLOAT64 upper) {
  if (value > upper) value = upper;
  if (lower > value) value = lower;
  return value;
}

// The bound value of each slot.
inline FLOAT64 bound_value(const ELEMENT_NEEDLE* e) { return e->source_var.value; }
inline FLOAT64 bound_value(const ELEMENT_ICON* e) { return e->source_var.value; }
inline FLOAT64 bound_value(const ELEMENT_STRING* e) { return e->source_var[0].value; }

enum class Axis { x, y, angle };

template <Axis A, class Element>
inline FLOAT64 axis_value(const Element* e) {
  if constexpr (A == Axis::x) return e->x.source_var.value;
  else if constexpr (A == Axis::y) return e->y.source_var.value;
  else return e->angle.source_var.value;
}

// Pass-through: lights the element and returns the slot's bound value.
template <class Element>
FLOAT64 FSAPI pass_through(Element* e) {
  light(e);
  return bound_value(e);
}

template <Axis A, class Element>
FLOAT64 FSAPI pass_through_axis(Element* e) {
  light(e);
  return axis_value<A>(e);
}

// Unlit pass-through: returns the bound value and leaves the flags alone.
template <class Element>
FLOAT64 FSAPI unlit_pass_through(Element* e) {
  return bound_value(e);
}

// Limit: lights the element and holds the bound value, times a factor,
// between two inclusive bounds.
template <FLOAT64 Lower, FLOAT64 Upper, FLOAT64 Factor = 1.0, class Element>
FLOAT64 FSAPI limit(Element* e) {
  light(e);
  return limited(bound_value(e) * Factor, Lower, Upper);
}

template <Axis A, FLOAT64 Lower, FLOAT64 Upper, class Element>
FLOAT64 FSAPI limit_axis(Element* e) {
  light(e);
  return limited(axis_value<A>(e), Lower, Upper);
}

// An OFF flag: lights the element, hides it while the instrument is supplied
// (the level at or above its working level, or the switch on) and shows it
// otherwise, and returns the bound value. Comparisons are so ordered that a
// level that is not a number counts as supplied, and so does such a switch.
template <const MODULE_VAR& Level, const MODULE_VAR& Switch, FLOAT64 WorkingLevel>
FLOAT64 FSAPI off_flag(ELEMENT_ICON* flag) {
  light(flag);
  const bool supplied = !(Level.value < WorkingLevel) || Switch.value != 0;
  if (supplied)
    flag->header.image_flags |= IMAGE_HIDDEN;
  else
    flag->header.image_flags &= ~IMAGE_HIDDEN;
  return bound_value(flag);
}

// A format string usable as a template argument.
template <std::size_t N>
struct Format {
  char text[N];
  constexpr Format(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The value as single precision holds it, rounded to the nearest as the
// processor's conversion rounds. The largest single-precision number takes
// everything up to half a step beyond it; from there on the value becomes an
// infinity of its sign, found by comparison rather than by an out-of-range
// conversion.
inline constexpr FLOAT64 SINGLE_PRECISION_OVERFLOW = 0x1.ffffffp127;  // largest + half its last step
constexpr FLOAT64 through_single_precision(FLOAT64 value) {
  if (value != value) return value;
  if (value >= SINGLE_PRECISION_OVERFLOW) return HUGE_VAL;
  if (value <= -SINGLE_PRECISION_OVERFLOW) return -HUGE_VAL;
  if (value > static_cast<FLOAT64>(FLT_MAX)) return FLT_MAX;
  if (value < -static_cast<FLOAT64>(FLT_MAX)) return -FLT_MAX;
  return static_cast<FLOAT64>(static_cast<FLOAT32>(value));
}

// Writes the value with a format into the panel's text buffer, cut to the
// buffer's capacity.
inline void print_to_element(ELEMENT_STRING* e, const char* format, FLOAT64 value) {
  if (!e->string || e->string_capacity == 0) return;
  std::snprintf(e->string, e->string_capacity, format, value);
}

// Formatted text: lights the element, prints its first bound value through
// single precision with the format, returns 0.
template <Format F>
FLOAT64 FSAPI formatted_text(ELEMENT_STRING* e) {
  FLOAT64 value = bound_value(e);
  light(e);
  print_to_element(e, F.text, through_single_precision(value));
  return 0.0;
}

// A heading-like setting seen from the aircraft's heading, clockwise from the
// lubber line. One subtraction only: exactly 359 stays, and a heading just
// above the setting gives a small negative angle.
constexpr FLOAT64 relative_to_heading(FLOAT64 setting, FLOAT64 aircraft_heading) {
  FLOAT64 r = 360 + setting - aircraft_heading;
  if (r > 359) r = r - 360;
  return r;
}

// ---------------------------------------------------------------- mouse areas

// The standard mouse callback: sends the area's key event with value 0.
template <ID Event>
SINT32 FSAPI send_key_event(PIXPOINT*, FLAGS32) {
  trigger_key_event(Event, 0);
  return 0;
}

constexpr MOUSERECT mouse_parent() {
  return {MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr};
}

inline constexpr const void* no_tooltip_args = nullptr;
inline constexpr SINT32 empty_tooltip_args[] = {0};

constexpr MOUSERECT mouse_tooltip(const char* text) {
  return {MOUSE_RECT_TOOLTIP_TEXT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {.tooltip_text = text}, empty_tooltip_args};
}

constexpr MOUSERECT mouse_area(PIXBOX box, CursorType cursor, FLAGS32 flags, MOUSE_FUNCTION callback) {
  return {MOUSE_RECT_CHILD, box, cursor, 0, flags, 0, {callback}, nullptr};
}

constexpr MOUSERECT mouse_end_parent() {
  return {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr};
}

constexpr MOUSERECT mouse_end() { return {MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr}; }

}  // namespace frame

// Defines the module's gauge header and gauge callback. Use once per module,
// at namespace scope outside any namespace. The gauge is named GAUGE_NAME,
// which the build defines as the gauge's folder name, the module file's name
// without `.gau`: the simulator finds the gauge under the module's name.
#define FRAME_GAUGE(root_element, mouse_list, hooks)                                                           \
  namespace {                                                                                                  \
  ELEMENT_HEADER* frame_root_element = &(root_element).header;                                                 \
  void FSAPI frame_gauge_callback(GAUGEHDR*, SINT32 service_id, UINT32) { frame::serve((hooks), service_id); } \
  }                                                                                                            \
  GAUGEHDR frame_gauge_header = {.gauge_header_version = GAUGE_HEADER_VERSION,                                 \
                                 .gauge_name = GAUGE_NAME,                                                     \
                                 .elements_list = &frame_root_element,                                         \
                                 .size_x_mm = 100.0,                                                           \
                                 .mouse_rect = (mouse_list),                                                   \
                                 .gauge_callback = frame_gauge_callback}
