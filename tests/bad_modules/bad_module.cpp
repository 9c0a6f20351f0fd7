// Modules that are wrong in one way each, chosen by a definition at build
// time, to show that gauge-host refuses them with a clear line.
#include <cstring>
#include <new>

#include "frame_state.h"
#include "host_panel.h"

#ifndef LINK_VERSION
#define LINK_VERSION GAUGE_LINK_VERSION
#endif
#ifndef HEADER_VERSION
#define HEADER_VERSION GAUGE_HEADER_VERSION
#endif
// Two builds of one gauge tell themselves apart by their tooltips.
#ifndef TOOLTIP
#define TOOLTIP "Broken"
#endif

extern GAUGEHDR bad_header;
extern ELEMENT_STATIC_IMAGE cover;

const FAILURE_RECORD no_failures[] = {{0, 0}};

#if defined(ENDLESS_CHAIN)
// The cover's next-element list points back at the background.
extern ELEMENT_STATIC_IMAGE background;
ELEMENT_HEADER* after_cover[] = {&background.header, nullptr};
#define COVER_NEXT after_cover
#else
#define COVER_NEXT nullptr
#endif

#if defined(ONE_ENTRY_TABLE) || defined(REPEATED_TABLE_VALUE) || defined(FAR_PIVOT) || defined(UNKNOWN_TOKEN)
// A needle declared wrong in one way; the others its check passes.
#if defined(ONE_ENTRY_TABLE)
const NONLINEARITY table[] = {{{0, 0}, 0.0, 0.0}};
#elif defined(REPEATED_TABLE_VALUE)
const NONLINEARITY table[] = {{{0, 0}, 0.0, 0.0}, {{1, 0}, 5.0, 0.0}, {{1, 1}, 0.0, 0.0}};
#else
const NONLINEARITY table[] = {{{0, 0}, 0.0, 0.0}, {{1, 0}, 1.0, 0.0}};
#endif
#if defined(FAR_PIVOT)
constexpr PIXPOINT PIVOT = {1000, 0};
#else
constexpr PIXPOINT PIVOT = {0, 1};
#endif
#if defined(UNKNOWN_TOKEN)
constexpr ID NEEDLE_TOKEN = 999999;
#else
constexpr ID NEEDLE_TOKEN = 0;
#endif
ELEMENT_NEEDLE needle = {{ELEMENT_TYPE_NEEDLE, 0x200, {1, 1}, PIVOT, &bad_header, nullptr, no_failures, 0x83, 0},
                         {NEEDLE_TOKEN, 0.0},
                         nullptr,
                         table,
                         static_cast<SINT32>(sizeof table / sizeof table[0]),
                         0.0};
#define COVER needle.header
#elif defined(TABLE_COUNT_LIE)
// A needle whose calibration table claims far more entries than it holds.
const NONLINEARITY table[] = {{{0, 0}, 0.0, 0.0}, {{1, 0}, 1.0, 0.0}};
ELEMENT_NEEDLE needle = {{ELEMENT_TYPE_NEEDLE, 0x200, {1, 1}, {0, 0}, &bad_header, nullptr, no_failures, 0x83, 0},
                         {0, 0.0}, nullptr, table, 1000000, 0.0};
#define COVER needle.header
#elif defined(BROKEN_SECOND_IMAGE)
// An icon whose second image, resource 0x201, is cut short.
ELEMENT_ICON icon = {{ELEMENT_TYPE_ICON, 0x200, {0, 0}, {0, 0}, &bad_header, nullptr, no_failures, 0x83, 0},
                     {0, 0.0}, 3, 2, nullptr};
#define COVER icon.header
#else
#define COVER cover.header
#endif

ELEMENT_HEADER* after_background[] = {&COVER, nullptr};
ELEMENT_STATIC_IMAGE background = {
    {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, &bad_header, after_background, no_failures, 0x83, 0}};
ELEMENT_STATIC_IMAGE cover = {
    {ELEMENT_TYPE_STATIC_IMAGE, 0x200, {0, 0}, {0, 0}, &bad_header, COVER_NEXT, no_failures, 0x83, 0}};
ELEMENT_HEADER* root = &background.header;

#if defined(CODE_PAGE_TEXT)
// A tooltip in the Western Windows code page: a degree sign, a euro sign and
// a closing quote, bytes 0xB0, 0x80 and 0x94.
const char tooltip[] = "Oil \xB0" "C \x80 \x94";
const int no_arguments[] = {0};
MOUSERECT mouse_areas[] = {
    {MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr},
    {MOUSE_RECT_TOOLTIP_TEXT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {.tooltip_text = tooltip}, no_arguments},
    {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr},
    {MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr}};
#else
#if defined(UNKNOWN_EVENT)
// Its area sends a key event no aircraft has.
extern "C" GAUGESIMPORT ImportTable;
SINT32 FSAPI no_action(PIXPOINT*, FLAGS32) {
  ImportTable.panels.fnptr->trigger_key_event(12345, 0);
  return 0;
}
#else
SINT32 FSAPI no_action(PIXPOINT*, FLAGS32) { return 0; }
#endif
// One area declared wrong in one way, or a list out of order.
#if defined(AREA_OUTSIDE)
constexpr PIXBOX AREA_BOX = {400, 400, 20, 20};
#elif defined(NEGATIVE_BOX)
constexpr PIXBOX AREA_BOX = {0, 0, -5, 2};
#else
constexpr PIXBOX AREA_BOX = {0, 0, 2, 2};
#endif
#if defined(NO_MOUSE_FLAGS)
constexpr FLAGS32 AREA_FLAGS = 0;
#else
constexpr FLAGS32 AREA_FLAGS = MOUSE_CLICK;
#endif
MOUSERECT mouse_areas[] = {
    {MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr},
    {MOUSE_RECT_TOOLTIP_TEXT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {.tooltip_text = TOOLTIP}, nullptr},
#if defined(TWO_TOOLTIPS)
    {MOUSE_RECT_TOOLTIP_TEXT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {.tooltip_text = "Again"}, nullptr},
#endif
    {MOUSE_RECT_CHILD, AREA_BOX, CURSOR_HAND, 0, AREA_FLAGS, 0, {no_action}, nullptr},
#if !defined(NO_LIST_ENDS)
    {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr},
#endif
    {MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, nullptr}};
#endif

#if defined(BAD_VARIABLE_NAME) || defined(LATE_BAD_VARIABLE_NAME)
// Registers a panel variable under a name at an address no module holds:
// as it is installed, or (late) at its fifth update, well after a panel has
// started running it.
extern "C" GAUGESIMPORT ImportTable;
SINT32 variable = 0;
int updates = 0;
void FSAPI gauge_callback(GAUGEHDR*, SINT32 service, UINT32) {
#if defined(LATE_BAD_VARIABLE_NAME)
  const bool registers = service == PANEL_SERVICE_PRE_UPDATE && ++updates == 5;
#else
  const bool registers = service == PANEL_SERVICE_PRE_INSTALL;
#endif
  if (registers)
    ImportTable.panels.fnptr->register_var_by_name(&variable, TYPE_SINT32, reinterpret_cast<const char*>(16));
}
#define GAUGE_CALLBACK_OF_MODULE gauge_callback
#else
#define GAUGE_CALLBACK_OF_MODULE nullptr
#endif

// The module file's name, as the build gives it, unless a variant names the gauge otherwise.
#if defined(WRONG_GAUGE_NAME)
#define BAD_GAUGE_NAME "some_other_gauge"
#elif defined(GAUGE_NAME)
#define BAD_GAUGE_NAME GAUGE_NAME
#else
#define BAD_GAUGE_NAME "bad_module"
#endif

GAUGEHDR bad_header = {HEADER_VERSION, BAD_GAUGE_NAME, &root,   nullptr,     nullptr,
                       nullptr,        nullptr,        nullptr, nullptr,     nullptr,
                       nullptr,        nullptr,        100.0,   mouse_areas, GAUGE_CALLBACK_OF_MODULE};

#if defined(OUT_OF_MEMORY_AT_LOAD)
// Its init finds no memory left, as a module asking for too much at load does.
void FSAPI init_without_memory() { throw std::bad_alloc(); }
#define MODULE_INIT init_without_memory
#else
#define MODULE_INIT nullptr
#endif

#if !defined(NO_LINKAGE)
GAUGE_EXPORT GAUGESLINKAGE Linkage;
GAUGESLINKAGE Linkage = {GAUGE_MODULE_ID, MODULE_INIT, nullptr, 0, 0, LINK_VERSION, {&bad_header, nullptr}};
#endif

#if !defined(NO_IMPORT_TABLE)
GAUGE_EXPORT GAUGESIMPORT ImportTable;
GAUGESIMPORT ImportTable = {{PANELS_IMPORT_ID, nullptr}, {0, nullptr}};
#endif

// On Windows the bitmaps are the library's own resources (bad_module.rc).
#if !defined(MISSING_BITMAP) && !defined(_WIN32)
// One 2 × 2 grey bitmap, served for both identifiers: every pixel colour 0, grey.
const unsigned char tiny_bitmap[40 + 256 * 4 + 8] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0,    0,    1,   0, 8,
                                                     0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,   0, 0,
                                                     0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80};
// A 3 × 2 bitmap of 16 colours, its palette shorter than 256 entries.
const unsigned char sixteen_colours[40 + 16 * 4 + 8] = {40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0,
                                                        0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0,
                                                        0,  0xFF, 0, 0, 0, 0, 0xFF, 0};
#if defined(RESOURCE_SIZE_LIE)
// The second resource says it is a megabyte long.
constexpr UINT32 SECOND_SIZE = 1u << 20;
#else
constexpr UINT32 SECOND_SIZE = sizeof tiny_bitmap;
#endif
#if defined(BROKEN_SECOND_IMAGE)
// Says 2 rows, holds none.
constexpr UINT32 ICON_SECOND_SIZE = 40 + 256 * 4;
#else
constexpr UINT32 ICON_SECOND_SIZE = sizeof tiny_bitmap;
#endif
#ifndef RESOURCES_VERSION
#define RESOURCES_VERSION GAUGE_RESOURCE_TABLE_VERSION
#endif
const GAUGE_RESOURCE resources[] = {
    {RESOURCE_TYPE_BITMAP, 0x100, RESOURCE_LANGUAGE_EN_US, sizeof tiny_bitmap, tiny_bitmap},
    {RESOURCE_TYPE_BITMAP, 0x200, RESOURCE_LANGUAGE_EN_US, SECOND_SIZE, tiny_bitmap},
    {RESOURCE_TYPE_BITMAP, 0x201, RESOURCE_LANGUAGE_EN_US, ICON_SECOND_SIZE, tiny_bitmap},
    {RESOURCE_TYPE_BITMAP, 0x300, RESOURCE_LANGUAGE_EN_US, sizeof sixteen_colours, sixteen_colours},
    {0, 0, 0, 0, nullptr}};
GAUGE_EXPORT const GAUGE_RESOURCE_TABLE GaugeResources;
const GAUGE_RESOURCE_TABLE GaugeResources = {RESOURCES_VERSION, resources};
#endif

#if defined(FRAME_VERSION)
// The frame's state in a layout of another version.
GAUGE_EXPORT FRAME_STATE GaugeFrameState;
FRAME_STATE GaugeFrameState = {FRAME_VERSION, 0, 0, nullptr, nullptr, 0};
#endif
