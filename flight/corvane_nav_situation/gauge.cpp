// Horizontal situation indicator: a compass card turning with the heading
// under a fixed lubber line, a course pointer and deviation bar turned to the
// selected course, a heading bug, a glideslope pointer at the right edge, and
// knobs in the lower corners for the selected heading and course.
#include "gauge_frame.h"

namespace corvane_nav_situation {

constexpr ID KEY_COURSE_UP = 65663;
constexpr ID KEY_COURSE_DOWN = 65662;
constexpr ID KEY_HEADING_BUG_UP = 65879;
constexpr ID KEY_HEADING_BUG_DOWN = 65880;

MODULE_VAR navigation[] = {
    frame::token(854),  // selected course, degrees
    frame::token(81),   // aircraft heading, degrees
    frame::token(107),  // selected heading (the bug), degrees
};
MODULE_VAR& course = navigation[0];
MODULE_VAR& heading = navigation[1];
MODULE_VAR& heading_bug_setting = navigation[2];

// A setting seen from the aircraft's heading, clockwise from the lubber line.
// One subtraction only: exactly 359 stays, and a heading just above the
// setting gives a small negative angle.
constexpr FLOAT64 relative_to_heading(FLOAT64 setting, FLOAT64 aircraft_heading) {
  FLOAT64 r = 360 + setting - aircraft_heading;
  if (r > 359) r = r - 360;
  return r;
}

// The course pointer and the deviation bar turn together.
template <class Element>
FLOAT64 FSAPI relative_course(Element* e) {
  frame::light(e);
  return relative_to_heading(course.value, heading.value);
}

FLOAT64 FSAPI relative_heading_bug(ELEMENT_NEEDLE* bug) {
  frame::light(bug);
  return relative_to_heading(heading_bug_setting.value, heading.value);
}

// Around the pivot at (119, 122); the 0 and 359 points sit side by side at the top.
const NONLINEARITY course_scale[] = {
    {{118, 39}, 0, 0},
    {{202, 122}, 90, 0},
    {{118, 208}, 180, 0},
    {{34, 121}, 270, 0},
    {{117, 38}, 359, 0},
};

// Around the pivot at (118, 120).
const NONLINEARITY heading_bug_scale[] = {
    {{118, 37}, 0, 0},
    {{201, 122}, 90, 0},
    {{118, 208}, 180, 0},
    {{34, 121}, 270, 0},
    {{117, 38}, 359, 0},
};

extern ELEMENT_SPRITE compass_card;
extern ELEMENT_NEEDLE course_pointer;
extern ELEMENT_SPRITE deviation_bar;
extern ELEMENT_ICON lubber_line;
extern ELEMENT_SLIDER glideslope_pointer;
extern ELEMENT_NEEDLE heading_bug;

ELEMENT_STATIC_IMAGE face = frame::static_image({.bitmap = 0x100, .next = frame::followed_by<compass_card>});

// Turned by the heading itself: the heading comes to the top.
ELEMENT_SPRITE compass_card = frame::sprite({
    .bitmap = 0x1200,
    .texture_centre = {114, 116},
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.token = 81, .scale = 1, .callback = frame::pass_through_axis<frame::Axis::angle>},
    .next = frame::followed_by<course_pointer>,
});

ELEMENT_NEEDLE course_pointer = frame::needle({
    .bitmap = 0x1500,
    .position = {119, 122},
    .pivot = {64, 52},
    .token = 854,
    .callback = relative_course,
    .scale = course_scale,
    .next = frame::followed_by<deviation_bar>,
});

// 33.5 pixels for 127 units of deviation, with no stop; turned clockwise by
// the relative course, as the pointer is.
ELEMENT_SPRITE deviation_bar = frame::sprite({
    .bitmap = 0x1600,
    .texture_centre = {114, 119},
    .x = {.token = 40, .scale = -0.263779527559055, .callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.scale = -1, .callback = relative_course},
    .next = frame::followed_by<lubber_line>,
});

// Both images alike; the lubber line is never lit.
ELEMENT_ICON lubber_line = frame::icon({
    .bitmap = 0x1400,
    .position = {110, 20},
    .callback = frame::unlit_pass_through,
    .next = frame::followed_by<glideslope_pointer>,
});

// 9 pixels down for 28 units of glideslope deviation.
ELEMENT_SLIDER glideslope_pointer = frame::slider({
    .bitmap = 0x1800,
    .position = {206, 115},
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.token = 41, .scale = 0.321428571428571, .callback = frame::pass_through_axis<frame::Axis::y>},
    .next = frame::followed_by<heading_bug>,
});

ELEMENT_NEEDLE heading_bug = frame::needle({
    .bitmap = 0x1900,
    .position = {118, 120},
    .pivot = {1, 7},
    .token = 107,
    .callback = relative_heading_bug,
    .scale = heading_bug_scale,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Horizontal Situation Indicator"),
    frame::mouse_area({204, 178, 25, 50}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT, frame::send_key_event<KEY_COURSE_UP>),
    frame::mouse_area({181, 178, 21, 52}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT, frame::send_key_event<KEY_COURSE_DOWN>),
    frame::mouse_area({28, 185, 24, 42}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT, frame::send_key_event<KEY_HEADING_BUG_UP>),
    frame::mouse_area({0, 185, 24, 42}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT, frame::send_key_event<KEY_HEADING_BUG_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = navigation};

}  // namespace corvane_nav_situation

FRAME_GAUGE("corvane_nav_situation", corvane_nav_situation::face, corvane_nav_situation::mouse_areas,
            corvane_nav_situation::hooks);
