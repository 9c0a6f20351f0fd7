// Modules that are wrong in one way each, chosen by a definition at build
// time, to show that gauge-host refuses them with a clear line.
#include <cstring>

#include "host_panel.h"

#ifndef LINK_VERSION
#define LINK_VERSION GAUGE_LINK_VERSION
#endif
#ifndef HEADER_VERSION
#define HEADER_VERSION GAUGE_HEADER_VERSION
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

ELEMENT_HEADER* after_background[] = {&cover.header, nullptr};
ELEMENT_STATIC_IMAGE background = {
    {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, &bad_header, after_background, no_failures, 0x83, 0}};
ELEMENT_STATIC_IMAGE cover = {
    {ELEMENT_TYPE_STATIC_IMAGE, 0x200, {0, 0}, {0, 0}, &bad_header, COVER_NEXT, no_failures, 0x83, 0}};
ELEMENT_HEADER* root = &background.header;

MOUSERECT mouse_areas[] = {{MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr, nullptr}};

GAUGEHDR bad_header = {HEADER_VERSION, "bad_module", &root, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, 100.0, mouse_areas, nullptr};

#if !defined(NO_LINKAGE)
GAUGE_EXPORT GAUGESLINKAGE Linkage;
GAUGESLINKAGE Linkage = {GAUGE_MODULE_ID, nullptr, nullptr, 0, 0, LINK_VERSION, {&bad_header, nullptr}};
#endif

#if !defined(NO_IMPORT_TABLE)
GAUGE_EXPORT GAUGESIMPORT ImportTable;
GAUGESIMPORT ImportTable = {{PANELS_IMPORT_ID, nullptr}, {0, nullptr}};
#endif

// On Windows the bitmaps are the library's own resources (bad_module.rc).
#if !defined(MISSING_BITMAP) && !defined(_WIN32)
// One 2 × 2 grey bitmap, served for both identifiers.
const unsigned char tiny_bitmap[40 + 256 * 4 + 8] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0};
GAUGE_EXPORT const GAUGE_RESOURCE GaugeResources[];
const GAUGE_RESOURCE GaugeResources[] = {
    {RESOURCE_TYPE_BITMAP, 0x100, RESOURCE_LANGUAGE_EN_US, sizeof tiny_bitmap, tiny_bitmap},
    {RESOURCE_TYPE_BITMAP, 0x200, RESOURCE_LANGUAGE_EN_US, sizeof tiny_bitmap, tiny_bitmap},
    {0, 0, 0, 0, nullptr}};
#endif
