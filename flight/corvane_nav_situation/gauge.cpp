// Horizontal situation indicator: a compass card turning with the heading
// under a fixed lubber line, a course pointer and deviation bar turned to the
// selected course, a heading bug, a glideslope pointer at the right edge, and
// knobs in the lower corners for the selected heading and course.
#include "gauge_frame.h"
#include "layout.h"

namespace corvane_nav_situation {

MODULE_VAR navigation[] = {
    frame::token(sim::SELECTED_COURSE),
    frame::token(sim::HEADING),
    frame::token(sim::SELECTED_HEADING),
};
MODULE_VAR& course = navigation[0];
MODULE_VAR& heading = navigation[1];
MODULE_VAR& heading_bug_setting = navigation[2];

// The course pointer and the deviation bar turn together.
template <class Element>
FLOAT64 FSAPI relative_course(Element* e) {
  frame::light(e);
  return frame::relative_to_heading(course.value, heading.value);
}

FLOAT64 FSAPI relative_heading_bug(ELEMENT_NEEDLE* bug) {
  frame::light(bug);
  return frame::relative_to_heading(heading_bug_setting.value, heading.value);
}

extern ELEMENT_SPRITE compass_card;
extern ELEMENT_NEEDLE course_pointer;
extern ELEMENT_SPRITE deviation_bar;
extern ELEMENT_ICON lubber_line;
extern ELEMENT_SLIDER glideslope_pointer;
extern ELEMENT_NEEDLE heading_bug;

ELEMENT_STATIC_IMAGE face = frame::static_image({.bitmap = FACE_BITMAP, .next = frame::followed_by<compass_card>});

// Turned by the heading itself: the heading comes to the top.
ELEMENT_SPRITE compass_card = frame::sprite({
    .bitmap = COMPASS_CARD_BITMAP,
    .texture_centre = COMPASS_CARD_CENTRE,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.token = sim::HEADING, .scale = 1, .callback = frame::pass_through_axis<frame::Axis::angle>},
    .next = frame::followed_by<course_pointer>,
});

ELEMENT_NEEDLE course_pointer = frame::needle({
    .bitmap = COURSE_POINTER_BITMAP,
    .position = COURSE_POINTER_AT,
    .pivot = COURSE_POINTER_PIVOT,
    .token = sim::SELECTED_COURSE,
    .callback = relative_course,
    .scale = COURSE_SCALE,
    .next = frame::followed_by<deviation_bar>,
});

// No stop at full deflection; turned clockwise by the relative course, as the
// pointer is.
ELEMENT_SPRITE deviation_bar = frame::sprite({
    .bitmap = DEVIATION_BAR_BITMAP,
    .texture_centre = DEVIATION_BAR_CENTRE,
    .x = {.token = sim::COURSE_DEVIATION,
          .scale = DEVIATION_SCALE,
          .callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.callback = frame::pass_through_axis<frame::Axis::y>},
    .angle = {.scale = -1, .callback = relative_course},
    .next = frame::followed_by<lubber_line>,
});

// Both images alike; the lubber line is never lit.
ELEMENT_ICON lubber_line = frame::icon({
    .bitmap = LUBBER_LINE_BITMAP,
    .position = LUBBER_LINE_AT,
    .callback = frame::unlit_pass_through,
    .next = frame::followed_by<glideslope_pointer>,
});

ELEMENT_SLIDER glideslope_pointer = frame::slider({
    .bitmap = GLIDESLOPE_POINTER_BITMAP,
    .position = GLIDESLOPE_POINTER_AT,
    .x = {.callback = frame::pass_through_axis<frame::Axis::x>},
    .y = {.token = sim::GLIDESLOPE_DEVIATION,
          .scale = GLIDESLOPE_SCALE,
          .callback = frame::pass_through_axis<frame::Axis::y>},
    .next = frame::followed_by<heading_bug>,
});

ELEMENT_NEEDLE heading_bug = frame::needle({
    .bitmap = HEADING_BUG_BITMAP,
    .position = HEADING_BUG_AT,
    .pivot = HEADING_BUG_PIVOT,
    .token = sim::SELECTED_HEADING,
    .callback = relative_heading_bug,
    .scale = HEADING_BUG_SCALE,
});

MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Horizontal Situation Indicator"),
    frame::mouse_area(COURSE_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT, frame::send_key_event<sim::KEY_COURSE_UP>),
    frame::mouse_area(COURSE_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_COURSE_DOWN>),
    frame::mouse_area(HEADING_BUG_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_HEADING_UP>),
    frame::mouse_area(HEADING_BUG_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_HEADING_DOWN>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

const frame::GaugeHooks hooks{.globals = navigation};

}  // namespace corvane_nav_situation

FRAME_GAUGE(corvane_nav_situation::face, corvane_nav_situation::mouse_areas, corvane_nav_situation::hooks);
