// Our declarations of the panel system's records and services.
//
// A gauge module and the panel that loads it meet only through these records:
// the module fills them statically, the panel reads them, refreshes the token
// bindings inside them and calls the callbacks they point to. The fields named
// by the panel's contract are here with their meaning; the layout around them
// is our own, shared by the modules and by our host layer.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define FSAPI __stdcall
#define GAUGE_EXPORT extern "C" __declspec(dllexport)
#else
#define FSAPI
#define GAUGE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using FLOAT64 = double;
using FLOAT32 = float;
using SINT32 = std::int32_t;
using UINT32 = std::uint32_t;
using FLAGS32 = std::uint32_t;
using ID = std::uint32_t;

constexpr UINT32 GAUGE_MODULE_ID = 0x13;
constexpr UINT32 GAUGE_LINK_VERSION = 0x800;
constexpr SINT32 GAUGE_HEADER_VERSION = 800;
constexpr ID PANELS_IMPORT_ID = 0x0F;

// Service codes the panel sends to a gauge callback.
enum ServiceCode : SINT32 {
  PANEL_SERVICE_PRE_INSTALL = 2,
  PANEL_SERVICE_PRE_INITIALIZE = 4,
  PANEL_SERVICE_PRE_UPDATE = 6,
  PANEL_SERVICE_PRE_DRAW = 10,
  PANEL_SERVICE_PRE_KILL = 12,
};

// Image flags of an element.
constexpr FLAGS32 IMAGE_USE_TRANSPARENCY = 0x1;
constexpr FLAGS32 IMAGE_USE_ERASE = 0x2;
constexpr FLAGS32 IMAGE_USE_BRIGHT = 0x4;
constexpr FLAGS32 IMAGE_BILINEAR_COLOR = 0x80;
constexpr FLAGS32 IMAGE_USE_LUMINOUS = 0x4000;
constexpr FLAGS32 IMAGE_HIDDEN = 0x40000000;
constexpr FLAGS32 IMAGE_DIAL = IMAGE_USE_TRANSPARENCY | IMAGE_USE_ERASE | IMAGE_BILINEAR_COLOR;  // 0x83
constexpr FLAGS32 IMAGE_LUMINOUS_DIAL = IMAGE_DIAL | IMAGE_USE_LUMINOUS;                        // 0x4083

// Mouse event flags: which events an area takes, and which event a call reports.
constexpr FLAGS32 MOUSE_LEFTSINGLE = 0x20000000;
constexpr FLAGS32 MOUSE_REPEAT = 0x00200000;
constexpr FLAGS32 MOUSE_LEFTDRAG = 0x00800000;
constexpr FLAGS32 MOUSE_CLICK = MOUSE_LEFTSINGLE;                    // 0x20000000
constexpr FLAGS32 MOUSE_CLICK_REPEAT = MOUSE_LEFTSINGLE | MOUSE_REPEAT;  // 0x20200000

// Cursors shown over an area.
enum CursorType : SINT32 {
  CURSOR_NONE = -1,
  CURSOR_UPARROW = 1,
  CURSOR_DOWNARROW = 2,
  CURSOR_HAND = 5,
};

// Variable type code of a 32-bit integer panel variable.
constexpr SINT32 TYPE_SINT32 = 19;

struct PIXPOINT {
  SINT32 x;
  SINT32 y;
};

struct PIXBOX {
  SINT32 x;
  SINT32 y;
  SINT32 width;
  SINT32 height;
};

// One token bound to a gauge: the token number, then what the panel fills in.
struct MODULE_VAR {
  ID id;
  FLOAT64 value;  // the token's value at the last refresh; 0 before it
};

// One point of a needle's calibration table: when the needle's value equals
// `value`, the needle points from its pivot toward `point` on the background.
struct NONLINEARITY {
  PIXPOINT point;
  FLOAT64 value;
  FLOAT64 degrees;  // 0 everywhere: the panel derives the angle from the point
};

// A failure record; every gauge here declares an empty list (all words 0).
struct FAILURE_RECORD {
  SINT32 key;
  SINT32 action;
};

enum ElementType : SINT32 {
  ELEMENT_TYPE_STATIC_IMAGE = 0,
  ELEMENT_TYPE_NEEDLE = 1,
  ELEMENT_TYPE_STRING = 2,
  ELEMENT_TYPE_SLIDER = 3,
  ELEMENT_TYPE_ICON = 4,
  ELEMENT_TYPE_SPRITE = 5,
};

constexpr ID NO_RESOURCE = static_cast<ID>(-1);

struct GAUGEHDR;
struct ELEMENT_HEADER;

// The header every element starts with.
struct ELEMENT_HEADER {
  ElementType element_type;
  ID resource_id;           // bitmap resource N; NO_RESOURCE for strings
  PIXPOINT position;        // on the background: top-left corner, or a needle's pivot
  PIXPOINT offset;          // inside the bitmap: a needle's pivot, a sprite's texture centre
  GAUGEHDR* gauge_header;
  ELEMENT_HEADER** next_element;  // null-ended list drawn over this element, or null
  const FAILURE_RECORD* failure_list;
  FLAGS32 image_flags;
  FLAGS32 special_instrumentation_flags;
};

using PELEMENT_HEADER = ELEMENT_HEADER*;

struct ELEMENT_STATIC_IMAGE {
  ELEMENT_HEADER header;
};

struct ELEMENT_NEEDLE;
using NEEDLE_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_NEEDLE*);

struct ELEMENT_NEEDLE {
  ELEMENT_HEADER header;
  MODULE_VAR source_var;
  NEEDLE_UPDATE_CALLBACK update_cb;
  const NONLINEARITY* nonlinearity;
  SINT32 nonlinearity_count;
  FLOAT64 max_degrees_per_tick;  // 0: no rate limit
};

struct ELEMENT_STRING;
using STRING_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_STRING*);

struct ELEMENT_STRING {
  ELEMENT_HEADER header;
  MODULE_VAR source_var[3];
  PIXPOINT box_size;           // text box width and height
  char* string;                // the panel's text buffer; null in the declaration
  UINT32 string_capacity;      // its size in characters with the ending zero, set by the panel
  UINT32 fg_color;             // 0x00BBGGRR
  UINT32 bg_color;
  UINT32 hilite_color;
  const char* font_name;
  SINT32 font_weight;
  SINT32 char_set;
  SINT32 font_size;            // 0: glyphs fitted to the box height
  FLAGS32 draw_text_flags;
  STRING_UPDATE_CALLBACK update_cb;
};

struct ELEMENT_SLIDER;
using SLIDER_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_SLIDER*);

struct SLIDER_AXIS_SLIDER {
  MODULE_VAR source_var;
  FLOAT64 scale;
  SLIDER_UPDATE_CALLBACK update_cb;
};

struct ELEMENT_SLIDER {
  ELEMENT_HEADER header;
  SLIDER_AXIS_SLIDER x;
  SLIDER_AXIS_SLIDER y;
};

struct ELEMENT_ICON;
using ICON_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_ICON*);

struct ELEMENT_ICON {
  ELEMENT_HEADER header;
  MODULE_VAR source_var;
  SINT32 switch_type;
  SINT32 switch_count;  // number of images: resource N, N+1, ...
  ICON_UPDATE_CALLBACK update_cb;
};

struct ELEMENT_SPRITE;
using SPRITE_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_SPRITE*);

struct SPRITE_AXIS {
  MODULE_VAR source_var;
  FLOAT64 scale;
  SPRITE_UPDATE_CALLBACK update_cb;
};

struct ELEMENT_SPRITE {
  ELEMENT_HEADER header;
  SPRITE_AXIS x;
  SPRITE_AXIS y;
  SPRITE_AXIS angle;  // degrees counterclockwise per unit of value times scale
  FLOAT32 texture_scale_x;
  FLOAT32 texture_scale_y;
};

using MOUSE_FUNCTION = SINT32(FSAPI*)(PIXPOINT* relative_point, FLAGS32 mouse_flags);

enum MouseRectType : SINT32 {
  MOUSE_RECT_EOL = 0,
  MOUSE_RECT_PARENT = 1,
  MOUSE_RECT_CHILD = 2,
  MOUSE_RECT_END_PARENT = 3,
  MOUSE_RECT_TOOLTIP_TEXT = 4,
};

// One entry of a gauge's mouse-area list. A tooltip entry carries its text
// where a child area carries its callback.
struct MOUSERECT {
  MouseRectType rect_type;
  PIXBOX relative_box;
  CursorType cursor;
  ID help_id;
  FLAGS32 mouse_flags;
  ID event_id;
  MOUSE_FUNCTION mouse_function;
  const char* tooltip_text;
  const void* tooltip_args;
};

using GAUGE_CALLBACK = void(FSAPI*)(GAUGEHDR* gauge, SINT32 service_id, UINT32 extra_data);

struct GAUGEHDR {
  SINT32 gauge_header_version;
  const char* gauge_name;
  ELEMENT_HEADER** elements_list;  // points to the one pointer to the root element
  void* query_routine;
  void* install_routine;
  void* initialize_routine;
  void* update_routine;
  void* generate_routine;
  void* draw_routine;
  void* kill_routine;
  void* user_data;
  const char* parameters;
  FLOAT64 size_x_mm;
  MOUSERECT* mouse_rect;
  GAUGE_CALLBACK gauge_callback;
};

struct GAUGESLINKAGE {
  UINT32 module_id;
  void(FSAPI* module_init)();
  void(FSAPI* module_deinit)();
  FLAGS32 flags;
  UINT32 reserved;
  UINT32 version;
  GAUGEHDR* gauge_header_ptr[2];  // the module's one gauge header, then null
};

// The panel's service table.
struct PANELS {
  void(FSAPI* trigger_key_event)(ID event_id, UINT32 value);
  void(FSAPI* register_var_by_name)(void* var, SINT32 var_type, const char* name);
  void(FSAPI* unregister_var_by_name)(const char* name);
  void(FSAPI* lookup_var)(MODULE_VAR* var);
};

struct IMPORT_ENTRY {
  ID fnID;
  PANELS* fnptr;
};

struct GAUGESIMPORT {
  IMPORT_ENTRY panels;
  IMPORT_ENTRY end;
};

// A bitmap resource carried inside a native module: type 2, a numeric
// identifier, language 1033, and the device-independent bitmap's bytes
// (information header, palette, pixels) as a Windows resource holds them.
constexpr UINT32 RESOURCE_TYPE_BITMAP = 2;
constexpr UINT32 RESOURCE_LANGUAGE_EN_US = 1033;

struct GAUGE_RESOURCE {
  UINT32 type;
  UINT32 id;
  UINT32 language;
  UINT32 size;
  const unsigned char* data;
};

// Native modules export their resource table under this name; a null-data
// entry ends it.
#define GAUGE_RESOURCE_TABLE_SYMBOL "GaugeResources"
