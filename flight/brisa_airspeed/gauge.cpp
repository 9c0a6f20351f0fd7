// Airspeed indicator: one dial graduated 0 to 650 knots with a red pointer,
// the white main pointer and a short yellow speed marker at the rim, whose
// speed the knob at the lower left steps up and down.
#include "gauge_frame.h"

namespace brisa_airspeed {

constexpr ID KEY_MARKER_SPEED_UP = 65896;
constexpr ID KEY_MARKER_SPEED_DOWN = 65897;

constexpr FLOAT64 KNOTS_PER_UNIT = 1.0 / 128;  // token 63 counts 1/128 knot

// Each pointer has its own reach on the dial, so each has its own table.
const NONLINEARITY red_pointer_scale[] = {
    {{175, 58}, 0, 0},    {{239, 91}, 100, 0},  {{276, 176}, 200, 0}, {{231, 257}, 300, 0},
    {{135, 278}, 400, 0}, {{70, 201}, 500, 0},  {{89, 108}, 600, 0},  {{124, 69}, 650, 0},
};

const NONLINEARITY main_pointer_scale[] = {
    {{175, 60}, 0, 0},    {{195, 65}, 50, 0},   {{239, 91}, 100, 0}, {{280, 176}, 200, 0}, {{231, 257}, 300, 0},
    {{134, 281}, 400, 0}, {{73, 200}, 500, 0},  {{92, 110}, 600, 0}, {{126, 73}, 650, 0},
};

// No points at 400 and 500: the marker sweeps straight from 300 to 600.
const NONLINEARITY marker_scale[] = {
    {{175, 58}, 0, 0},    {{240, 91}, 100, 0}, {{287, 175}, 200, 0}, {{270, 225}, 250, 0},
    {{232, 259}, 300, 0}, {{93, 111}, 600, 0}, {{126, 73}, 650, 0},
};

extern ELEMENT_NEEDLE red_pointer;
extern ELEMENT_NEEDLE main_pointer;
extern ELEMENT_NEEDLE speed_marker;

ELEMENT_STATIC_IMAGE background = frame::static_image({
    .bitmap = 0x100,
    .next = frame::followed_by<red_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE red_pointer = frame::needle({
    .bitmap = 0x1100,
    .position = {173, 173},
    .pivot = {41, 16},
    .token = 63,  // a speed in 1/128 knot
    .callback = frame::limit<0.0, 650.0, KNOTS_PER_UNIT>,
    .scale = red_pointer_scale,
    .next = frame::followed_by<main_pointer>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE main_pointer = frame::needle({
    .bitmap = 0x1200,
    .position = {173, 173},
    .pivot = {84, 16},
    .token = 61,  // indicated airspeed, knots
    .callback = frame::limit<0.0, 650.0>,
    .scale = main_pointer_scale,
    .next = frame::followed_by<speed_marker>,
    .flags = IMAGE_LUMINOUS_DIAL,
});

ELEMENT_NEEDLE speed_marker = frame::needle({
    .bitmap = 0x1300,
    .position = {170, 170},
    .pivot = {2, 5},
    .token = 116,  // marker speed set with the knob, knots
    .callback = frame::pass_through,
    .scale = marker_scale,
    .flags = IMAGE_LUMINOUS_DIAL,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Airspeed"),
    // Right half of the knob steps the marker up, left half down.
    frame::mouse_area({30, 264, 35, 65}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT, frame::send_key_event<KEY_MARKER_SPEED_UP>),
    frame::mouse_area({0, 263, 26, 65}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<KEY_MARKER_SPEED_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace brisa_airspeed

FRAME_GAUGE("brisa_airspeed", brisa_airspeed::background, brisa_airspeed::mouse_areas, frame::standard_hooks);
