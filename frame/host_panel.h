// Our declarations of the panel system's records and services.
//
// A gauge module and the panel that loads it meet only through these records:
// the module fills them statically, the panel reads them, refreshes the token
// bindings inside them and calls the callbacks they point to. The layout is
// our own, shared by the modules and by our host layer; in the 32-bit Windows
// build, the one the simulator loads, every fixed word is pinned where it lies
// (at the end of this file).
//
// What each side relies on beyond the fields:
//   - The panel calls a module (its library entry point, module init and
//     deinit, the gauge callback, every element and mouse callback) from one
//     thread, one call at a time. A module keeps no locks.
//   - A string element's text buffer is the panel's. The panel points
//     `string` at it, with its capacity, just before it calls the element's
//     callback in an update pass, and the buffer is valid for that call only:
//     instances of a gauge share the one record, each with a buffer of its
//     own, and a buffer goes with its instance. A callback never keeps the
//     pointer.
//   - A variable registered with register_var_by_name is read through its
//     address whenever the panel or another gauge reads the name, until
//     unregister_var_by_name withdraws it: it must stay alive and in place
//     until then, as a module's static variable does.
//   - The panel's services take no context pointer, so they act on the one
//     panel that is live; our host refuses a second live panel.
//
// Each field carries one line of contract:
//   fixed   the gauge interface gives the field and its meaning; every host
//           reads it so and every module fills it so
//   ours    our host's own: a field the interface leaves to the host, or one
//           it does not know
// then who writes it and when, the calling context in brackets:
//   module  in its static declaration, never changed after
//   panel   the host, at [load], [install], [update pass], [lookup_var] ...
//   callback  an element or mouse callback of the module, while the panel calls it
#pragma once

#include <cstddef>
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
  ID id;          // fixed; module: the token number, 0 for none
  FLOAT64 value;  // fixed; panel [update pass] for an element's, [lookup_var] for a global one; 0 before
};

// One point of a needle's calibration table: when the needle's value equals
// `value`, the needle points from its pivot toward `point` on the background.
struct NONLINEARITY {
  PIXPOINT point;   // fixed; module: pixel on the background
  FLOAT64 value;    // fixed; module
  FLOAT64 degrees;  // fixed; module: 0 everywhere, the panel derives the angle from the point
};

// A failure record; every gauge here declares an empty list (all words 0).
struct FAILURE_RECORD {
  SINT32 key;     // fixed; module: 0, ending the list
  SINT32 action;  // fixed; module: 0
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
  ElementType element_type;        // fixed; module
  ID resource_id;                  // fixed; module: bitmap resource N; NO_RESOURCE for strings
  PIXPOINT position;               // fixed; module: on the background, top-left corner or a needle's pivot
  PIXPOINT offset;                 // fixed; module: inside the bitmap, a needle's pivot or a sprite's texture centre
  GAUGEHDR* gauge_header;          // fixed; module: its one gauge header
  ELEMENT_HEADER** next_element;   // fixed; module: null-ended list drawn over this element, or null
  const FAILURE_RECORD* failure_list;  // fixed; module: an empty list
  FLAGS32 image_flags;             // fixed; module declares; callback sets bright and hidden [update pass]; panel reads [draw]
  FLAGS32 special_instrumentation_flags;  // fixed; module: 0
};

using PELEMENT_HEADER = ELEMENT_HEADER*;

struct ELEMENT_STATIC_IMAGE {
  ELEMENT_HEADER header;
};

struct ELEMENT_NEEDLE;
using NEEDLE_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_NEEDLE*);

struct ELEMENT_NEEDLE {
  ELEMENT_HEADER header;
  MODULE_VAR source_var;             // fixed; module binds, panel refreshes [update pass]
  NEEDLE_UPDATE_CALLBACK update_cb;  // fixed; module; panel calls it [update pass]: the value placed through the table
  const NONLINEARITY* nonlinearity;  // fixed; module: the calibration table
  SINT32 nonlinearity_count;         // fixed; module: its entries, 2 to 16
  FLOAT64 max_degrees_per_tick;      // fixed; module: 0, no rate limit
};

struct ELEMENT_STRING;
using STRING_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_STRING*);

struct ELEMENT_STRING {
  ELEMENT_HEADER header;
  MODULE_VAR source_var[3];          // fixed; module binds (the first only), panel refreshes [update pass]
  PIXPOINT box_size;                 // fixed; module: text box width and height in pixels
  char* string;                      // ours; panel [update pass]: its text buffer, for the callback only; null before
  UINT32 string_capacity;            // ours; panel [update pass]: the buffer's size with the ending zero
  UINT32 fg_color;                   // fixed; module: 0x00BBGGRR
  UINT32 bg_color;                   // fixed; module: 0
  UINT32 hilite_color;               // fixed; module: 0
  const char* font_name;             // fixed; module: the face asked for; the panel may draw a substitute
  SINT32 font_weight;                // fixed; module
  SINT32 char_set;                   // fixed; module: 1
  SINT32 font_size;                  // fixed; module: 0, glyphs fitted to the box height
  FLAGS32 draw_text_flags;           // fixed; module: 0x4240
  STRING_UPDATE_CALLBACK update_cb;  // fixed; module; panel calls it [update pass]: writes the text, result unused
};

struct ELEMENT_SLIDER;
using SLIDER_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_SLIDER*);

struct SLIDER_AXIS_SLIDER {
  MODULE_VAR source_var;             // fixed; module binds, panel refreshes [update pass]
  FLOAT64 scale;                     // fixed; module: pixels per unit of value
  SLIDER_UPDATE_CALLBACK update_cb;  // fixed; module; panel calls it [update pass]: the value times scale is the shift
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
  MODULE_VAR source_var;           // fixed; module binds, panel refreshes [update pass]
  SINT32 switch_type;              // fixed; module: 3
  SINT32 switch_count;             // fixed; module: number of images, resource N, N+1, ...
  ICON_UPDATE_CALLBACK update_cb;  // fixed; module; panel calls it [update pass]: the image index
};

struct ELEMENT_SPRITE;
using SPRITE_UPDATE_CALLBACK = FLOAT64(FSAPI*)(ELEMENT_SPRITE*);

struct SPRITE_AXIS {
  MODULE_VAR source_var;             // fixed; module binds, panel refreshes [update pass]
  FLOAT64 scale;                     // fixed; module: pixels, or degrees, per unit of value
  SPRITE_UPDATE_CALLBACK update_cb;  // fixed; module; panel calls it [update pass]
};

struct ELEMENT_SPRITE {
  ELEMENT_HEADER header;
  SPRITE_AXIS x;             // fixed: the texture's shift along its own x
  SPRITE_AXIS y;             // fixed: the texture's shift along its own y
  SPRITE_AXIS angle;         // fixed: degrees counterclockwise per unit of value times scale
  FLOAT32 texture_scale_x;   // fixed; module: 1.0
  FLOAT32 texture_scale_y;   // fixed; module: 1.0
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
// in the word where a child area carries its callback; the entry's type says
// which the word holds.
struct MOUSERECT {
  MouseRectType rect_type;  // fixed; module
  PIXBOX relative_box;      // fixed; module: pixels on the background; all zero but for areas
  CursorType cursor;        // fixed; module: shown by the panel over the area
  ID help_id;               // fixed; module: 0
  FLAGS32 mouse_flags;      // fixed; module: the events the panel calls the area for
  ID event_id;              // fixed; module: 0, every event is sent by a callback
  union {
    MOUSE_FUNCTION mouse_function;  // fixed; module: a child area's; panel calls it [mouse event in the box]
    const char* tooltip_text;       // fixed; module: the tooltip entry's text, shown as stored
  };
  const void* tooltip_args;  // fixed; module: the tooltip entry's empty argument list, else null
};

using GAUGE_CALLBACK = void(FSAPI*)(GAUGEHDR* gauge, SINT32 service_id, UINT32 extra_data);

struct GAUGEHDR {
  SINT32 gauge_header_version;     // fixed; module: 800; panel checks it [load]
  const char* gauge_name;          // fixed; module: the module's own name
  ELEMENT_HEADER** elements_list;  // fixed; module: the one pointer to the root element; panel walks it [load]
  void* query_routine = nullptr;   // fixed; module: null, as every routine below
  void* install_routine = nullptr;
  void* initialize_routine = nullptr;
  void* update_routine = nullptr;
  void* generate_routine = nullptr;
  void* draw_routine = nullptr;
  void* kill_routine = nullptr;
  void* user_data = nullptr;         // fixed; module: null
  const char* parameters = nullptr;  // fixed; module: null
  FLOAT64 size_x_mm;               // fixed; module: 100; the panel configuration sets the real size
  MOUSERECT* mouse_rect;           // fixed; module: the mouse-area list; panel reads it [load]
  GAUGE_CALLBACK gauge_callback;   // fixed; module; panel calls it [every service code]
};

struct GAUGESLINKAGE {
  UINT32 module_id;                // fixed; module: 0x13; panel checks it [load]
  void(FSAPI* module_init)();      // fixed; module: does nothing; panel calls it [load]
  void(FSAPI* module_deinit)();    // fixed; module: does nothing; panel calls it [unload]
  FLAGS32 flags;                   // fixed; module: 0
  UINT32 reserved;                 // fixed; module: 0
  UINT32 version;                  // fixed; module: 0x800; panel checks it [load]
  GAUGEHDR* gauge_header_ptr[2];   // fixed; module: its one gauge header, then null
};

// The panel's service table; every call into the panel goes through it. No
// service takes a context pointer: they act on the one live panel.
struct PANELS {
  void(FSAPI* trigger_key_event)(ID event_id, UINT32 value);  // fixed; callback calls it [mouse callback, update pass]
  // fixed; module [pre-install]: var is read through until the name is withdrawn, so it lives till then
  void(FSAPI* register_var_by_name)(void* var, SINT32 var_type, const char* name);
  void(FSAPI* unregister_var_by_name)(const char* name);      // fixed; module [pre-kill]
  void(FSAPI* lookup_var)(MODULE_VAR* var);                   // fixed; module [pre-update]: fills the value
};

struct IMPORT_ENTRY {
  ID fnID;        // fixed; module: 0x0F for the panel services, 0 ending the table
  PANELS* fnptr;  // fixed; null in the file; panel writes its table [load, before any callback]
};

struct GAUGESIMPORT {
  IMPORT_ENTRY panels;  // fixed
  IMPORT_ENTRY end;     // fixed; module: all zero
};

// A bitmap resource carried inside a native module: type 2, a numeric
// identifier, language 1033, and the device-independent bitmap's bytes
// (information header, palette, pixels) as a Windows resource holds them.
constexpr UINT32 RESOURCE_TYPE_BITMAP = 2;
constexpr UINT32 RESOURCE_LANGUAGE_EN_US = 1033;

struct GAUGE_RESOURCE {
  UINT32 type;                // ours; module (generated): RESOURCE_TYPE_BITMAP; 0 ends the table
  UINT32 id;                  // ours; module: the identifier elements name
  UINT32 language;            // ours; module: 1033
  UINT32 size;                // ours; module: bytes at data
  const unsigned char* data;  // ours; module: the bitmap as a Windows resource holds it; panel reads it [load]
};

// The layout of GAUGE_RESOURCE_TABLE and GAUGE_RESOURCE; raised whenever a
// field is added, removed or moved, so that a host refuses a module built
// against another layout rather than misreading it. Counted from 0x100, above
// anything the table's first word held before it carried a version (a
// resource type, 0 or 2).
constexpr UINT32 GAUGE_RESOURCE_TABLE_VERSION = 0x100;

// The resource table a native module exports.
struct GAUGE_RESOURCE_TABLE {
  UINT32 version;                   // ours; module (generated): GAUGE_RESOURCE_TABLE_VERSION; panel checks it [load]
  const GAUGE_RESOURCE* resources;  // ours; module: the bitmaps, then an entry whose data is null
};

static_assert(offsetof(GAUGE_RESOURCE_TABLE, version) == 0, "GAUGE_RESOURCE_TABLE leads with its version");

// Native modules export their resource table under this name.
#define GAUGE_RESOURCE_TABLE_SYMBOL "GaugeResources"

// ---------------------------------------------------------------- fixed words
//
// The simulator loads the 32-bit Windows modules and reads these records at
// fixed places, so in that build every field the gauge interface orders is
// pinned where it lies: moving one, or changing its width, stops the build.
// The native build lays the same records out for its own word size.
#if defined(_WIN32) && !defined(_WIN64)

#define GAUGE_FIXED_AT(record, field, at) \
  static_assert(offsetof(record, field) == (at), #record "::" #field " has moved from its fixed place")
#define GAUGE_FIXED_SIZE(record, bytes) static_assert(sizeof(record) == (bytes), #record " is no longer its fixed size")

GAUGE_FIXED_SIZE(FLOAT64, 8);
GAUGE_FIXED_SIZE(FLOAT32, 4);
GAUGE_FIXED_SIZE(void*, 4);

// The linkage record: 32-bit words in this order.
GAUGE_FIXED_AT(GAUGESLINKAGE, module_id, 0);
GAUGE_FIXED_AT(GAUGESLINKAGE, module_init, 4);
GAUGE_FIXED_AT(GAUGESLINKAGE, module_deinit, 8);
GAUGE_FIXED_AT(GAUGESLINKAGE, flags, 12);
GAUGE_FIXED_AT(GAUGESLINKAGE, reserved, 16);
GAUGE_FIXED_AT(GAUGESLINKAGE, version, 20);
GAUGE_FIXED_AT(GAUGESLINKAGE, gauge_header_ptr, 24);
GAUGE_FIXED_SIZE(GAUGESLINKAGE, 32);

// The import table: the panel services' entry, then the end entry.
GAUGE_FIXED_AT(IMPORT_ENTRY, fnID, 0);
GAUGE_FIXED_AT(IMPORT_ENTRY, fnptr, 4);
GAUGE_FIXED_SIZE(IMPORT_ENTRY, 8);
GAUGE_FIXED_AT(GAUGESIMPORT, panels, 0);
GAUGE_FIXED_AT(GAUGESIMPORT, end, 8);
GAUGE_FIXED_SIZE(GAUGESIMPORT, 16);

// The gauge header's fields a module sets; the routines between them stay null.
GAUGE_FIXED_AT(GAUGEHDR, gauge_header_version, 0);
GAUGE_FIXED_AT(GAUGEHDR, gauge_name, 4);
GAUGE_FIXED_AT(GAUGEHDR, elements_list, 8);
GAUGE_FIXED_AT(GAUGEHDR, size_x_mm, 48);
GAUGE_FIXED_AT(GAUGEHDR, mouse_rect, 56);
GAUGE_FIXED_AT(GAUGEHDR, gauge_callback, 60);
GAUGE_FIXED_SIZE(GAUGEHDR, 64);

// A token binding: the token number, then the value the panel fills in.
GAUGE_FIXED_AT(MODULE_VAR, id, 0);
GAUGE_FIXED_AT(MODULE_VAR, value, 8);
GAUGE_FIXED_SIZE(MODULE_VAR, 16);

GAUGE_FIXED_AT(PIXPOINT, x, 0);
GAUGE_FIXED_AT(PIXPOINT, y, 4);
GAUGE_FIXED_AT(PIXBOX, x, 0);
GAUGE_FIXED_AT(PIXBOX, y, 4);
GAUGE_FIXED_AT(PIXBOX, width, 8);
GAUGE_FIXED_AT(PIXBOX, height, 12);

GAUGE_FIXED_AT(NONLINEARITY, point, 0);
GAUGE_FIXED_AT(NONLINEARITY, value, 8);
GAUGE_FIXED_AT(NONLINEARITY, degrees, 16);
GAUGE_FIXED_SIZE(NONLINEARITY, 24);

GAUGE_FIXED_SIZE(FAILURE_RECORD, 8);

GAUGE_FIXED_AT(ELEMENT_HEADER, element_type, 0);
GAUGE_FIXED_AT(ELEMENT_HEADER, resource_id, 4);
GAUGE_FIXED_AT(ELEMENT_HEADER, position, 8);
GAUGE_FIXED_AT(ELEMENT_HEADER, offset, 16);
GAUGE_FIXED_AT(ELEMENT_HEADER, gauge_header, 24);
GAUGE_FIXED_AT(ELEMENT_HEADER, next_element, 28);
GAUGE_FIXED_AT(ELEMENT_HEADER, failure_list, 32);
GAUGE_FIXED_AT(ELEMENT_HEADER, image_flags, 36);
GAUGE_FIXED_AT(ELEMENT_HEADER, special_instrumentation_flags, 40);
GAUGE_FIXED_SIZE(ELEMENT_HEADER, 44);

GAUGE_FIXED_AT(ELEMENT_STATIC_IMAGE, header, 0);
GAUGE_FIXED_SIZE(ELEMENT_STATIC_IMAGE, 44);

GAUGE_FIXED_AT(ELEMENT_NEEDLE, header, 0);
GAUGE_FIXED_AT(ELEMENT_NEEDLE, source_var, 48);
GAUGE_FIXED_AT(ELEMENT_NEEDLE, update_cb, 64);
GAUGE_FIXED_AT(ELEMENT_NEEDLE, nonlinearity, 68);
GAUGE_FIXED_AT(ELEMENT_NEEDLE, nonlinearity_count, 72);
GAUGE_FIXED_AT(ELEMENT_NEEDLE, max_degrees_per_tick, 80);
GAUGE_FIXED_SIZE(ELEMENT_NEEDLE, 88);

GAUGE_FIXED_AT(ELEMENT_STRING, header, 0);
GAUGE_FIXED_AT(ELEMENT_STRING, source_var, 48);
GAUGE_FIXED_AT(ELEMENT_STRING, box_size, 96);
GAUGE_FIXED_AT(ELEMENT_STRING, string, 104);
GAUGE_FIXED_AT(ELEMENT_STRING, string_capacity, 108);
GAUGE_FIXED_AT(ELEMENT_STRING, fg_color, 112);
GAUGE_FIXED_AT(ELEMENT_STRING, bg_color, 116);
GAUGE_FIXED_AT(ELEMENT_STRING, hilite_color, 120);
GAUGE_FIXED_AT(ELEMENT_STRING, font_name, 124);
GAUGE_FIXED_AT(ELEMENT_STRING, font_weight, 128);
GAUGE_FIXED_AT(ELEMENT_STRING, char_set, 132);
GAUGE_FIXED_AT(ELEMENT_STRING, font_size, 136);
GAUGE_FIXED_AT(ELEMENT_STRING, draw_text_flags, 140);
GAUGE_FIXED_AT(ELEMENT_STRING, update_cb, 144);
GAUGE_FIXED_SIZE(ELEMENT_STRING, 152);

GAUGE_FIXED_AT(SLIDER_AXIS_SLIDER, source_var, 0);
GAUGE_FIXED_AT(SLIDER_AXIS_SLIDER, scale, 16);
GAUGE_FIXED_AT(SLIDER_AXIS_SLIDER, update_cb, 24);
GAUGE_FIXED_SIZE(SLIDER_AXIS_SLIDER, 32);
GAUGE_FIXED_AT(ELEMENT_SLIDER, header, 0);
GAUGE_FIXED_AT(ELEMENT_SLIDER, x, 48);
GAUGE_FIXED_AT(ELEMENT_SLIDER, y, 80);
GAUGE_FIXED_SIZE(ELEMENT_SLIDER, 112);

GAUGE_FIXED_AT(ELEMENT_ICON, header, 0);
GAUGE_FIXED_AT(ELEMENT_ICON, source_var, 48);
GAUGE_FIXED_AT(ELEMENT_ICON, switch_type, 64);
GAUGE_FIXED_AT(ELEMENT_ICON, switch_count, 68);
GAUGE_FIXED_AT(ELEMENT_ICON, update_cb, 72);
GAUGE_FIXED_SIZE(ELEMENT_ICON, 80);

GAUGE_FIXED_AT(SPRITE_AXIS, source_var, 0);
GAUGE_FIXED_AT(SPRITE_AXIS, scale, 16);
GAUGE_FIXED_AT(SPRITE_AXIS, update_cb, 24);
GAUGE_FIXED_SIZE(SPRITE_AXIS, 32);
GAUGE_FIXED_AT(ELEMENT_SPRITE, header, 0);
GAUGE_FIXED_AT(ELEMENT_SPRITE, x, 48);
GAUGE_FIXED_AT(ELEMENT_SPRITE, y, 80);
GAUGE_FIXED_AT(ELEMENT_SPRITE, angle, 112);
GAUGE_FIXED_AT(ELEMENT_SPRITE, texture_scale_x, 144);
GAUGE_FIXED_AT(ELEMENT_SPRITE, texture_scale_y, 148);
GAUGE_FIXED_SIZE(ELEMENT_SPRITE, 152);

// A mouse-area entry: type, box, cursor, help id, mouse flags, event, the
// callback or in its place the tooltip's text, the tooltip's argument list.
GAUGE_FIXED_AT(MOUSERECT, rect_type, 0);
GAUGE_FIXED_AT(MOUSERECT, relative_box, 4);
GAUGE_FIXED_AT(MOUSERECT, cursor, 20);
GAUGE_FIXED_AT(MOUSERECT, help_id, 24);
GAUGE_FIXED_AT(MOUSERECT, mouse_flags, 28);
GAUGE_FIXED_AT(MOUSERECT, event_id, 32);
GAUGE_FIXED_AT(MOUSERECT, mouse_function, 36);
GAUGE_FIXED_AT(MOUSERECT, tooltip_text, 36);
GAUGE_FIXED_AT(MOUSERECT, tooltip_args, 40);
GAUGE_FIXED_SIZE(MOUSERECT, 44);

#undef GAUGE_FIXED_AT
#undef GAUGE_FIXED_SIZE

#endif
