// Autopilot control panel: a vertical-speed thumb wheel, the VS, ALT, HDG
// and SPD readouts with their knobs, and the A/P, ALT, NAV and APP push
// buttons. Every control sends one autopilot command; the lamps and
// readouts show what the simulator's autopilot then holds.
#include "gauge_frame.h"
#include "layout.h"

namespace corvane_autoflight_panel {

// Declared ahead because each record below names its successor as a template argument of
// `followed_by`, which must already be declared at that point. The order of these lines has no
// effect on the chain; only the `.next` fields set it.
extern ELEMENT_ICON autopilot_lamp;
extern ELEMENT_ICON altitude_hold_lamp;
extern ELEMENT_ICON nav_lamp;
extern ELEMENT_ICON approach_lamp;
extern ELEMENT_ICON vertical_speed_knob_lamp;
extern ELEMENT_ICON heading_knob_lamp;
extern ELEMENT_STRING altitude_readout;
extern ELEMENT_STRING vertical_speed_readout;
extern ELEMENT_STRING heading_readout;
extern ELEMENT_STRING speed_readout;
extern ELEMENT_ICON speed_knob_lamp;

// Head of the element chain and the only element handed to `FRAME_GAUGE`. The lamps and readouts
// are reached from here through `.next`, so a record that no other record links to is left out of
// the gauge.
ELEMENT_STATIC_IMAGE panel = frame::static_image({.bitmap = PANEL_BITMAP, .next = frame::followed_by<autopilot_lamp>});

// The artwork puts the unlit button under this bitmap id and the lit one under id + 1, so a token
// of 0 or 1, passed through unchanged, picks the image. The two ids have to stay adjacent.
ELEMENT_ICON autopilot_lamp = frame::icon({
    .bitmap = AUTOPILOT_BUTTON_BITMAP,
    .position = AUTOPILOT_BUTTON_AT,
    .token = sim::AUTOPILOT_ENGAGED,
    .callback = frame::pass_through,
    .next = frame::followed_by<altitude_hold_lamp>,
});

// Reads the hold mode, not the altitude being held, which `altitude_readout` shows. A click on the
// button only sends a key event; the lamp changes once the simulator's token does.
ELEMENT_ICON altitude_hold_lamp = frame::icon({
    .bitmap = ALTITUDE_BUTTON_BITMAP,
    .position = ALTITUDE_BUTTON_AT,
    .token = sim::ALTITUDE_HOLD,
    .callback = frame::pass_through,
    .next = frame::followed_by<nav_lamp>,
});

// NAV and APP read separate tokens, and nothing in these records makes one exclude the other: if
// the simulator reports both, both light.
ELEMENT_ICON nav_lamp = frame::icon({
    .bitmap = NAV_BUTTON_BITMAP,
    .position = NAV_BUTTON_AT,
    .token = sim::NAV_MODE,
    .callback = frame::pass_through,
    .next = frame::followed_by<approach_lamp>,
});

ELEMENT_ICON approach_lamp = frame::icon({
    .bitmap = APPROACH_BUTTON_BITMAP,
    .position = APPROACH_BUTTON_AT,
    .token = sim::APPROACH_MODE,
    .callback = frame::pass_through,
    .next = frame::followed_by<vertical_speed_knob_lamp>,
});

// The panel bitmap already has this knob painted unlit, placed from the same
// `VERTICAL_SPEED_KNOB_AT`, so the lamp images cover it exactly. The ALT knob has no such record,
// as it has no lamp.
ELEMENT_ICON vertical_speed_knob_lamp = frame::icon({
    .bitmap = VERTICAL_SPEED_KNOB_BITMAP,
    .position = VERTICAL_SPEED_KNOB_AT,
    .token = sim::VERTICAL_SPEED_HOLD,
    .callback = frame::pass_through,
    .next = frame::followed_by<heading_knob_lamp>,
});

// Shares its image size, centre and radius with the speed knob in the artwork, but has its own
// bitmap ids. The readouts follow it in the chain.
ELEMENT_ICON heading_knob_lamp = frame::icon({
    .bitmap = HEADING_KNOB_BITMAP,
    .position = HEADING_KNOB_AT,
    .token = sim::HEADING_HOLD,
    .callback = frame::pass_through,
    .next = frame::followed_by<altitude_readout>,
});

// Rounded to a whole number and zero-padded to five characters: 8000 gives 08000. The artwork
// sizes the window behind it for five, so format and window must change together.
ELEMENT_STRING altitude_readout = frame::string({
    .position = ALTITUDE_READOUT.at,
    .box = ALTITUDE_READOUT.size,
    .token = sim::SELECTED_ALTITUDE,
    .callback = frame::formatted_text<"%05.0f">,
    .color = READOUT_COLOUR,
    .font = READOUT_FACE,
    .weight = READOUT_WEIGHT,
    .next = frame::followed_by<vertical_speed_readout>,
});

// The width of four counts a minus sign: 700 gives 0700 and -700 gives -700, but -1800 takes five
// characters. The artwork sizes this window from `VERTICAL_SPEED_CHARACTERS`, not from the format.
ELEMENT_STRING vertical_speed_readout = frame::string({
    .position = VERTICAL_SPEED_READOUT.at,
    .box = VERTICAL_SPEED_READOUT.size,
    .token = sim::SELECTED_VERTICAL_SPEED,
    .callback = frame::formatted_text<"%04.0f">,
    .color = READOUT_COLOUR,
    .font = READOUT_FACE,
    .weight = READOUT_WEIGHT,
    .next = frame::followed_by<heading_readout>,
});

// Three characters with leading zeros: 5 gives 005. Rounding is to the nearest whole number, so
// 359.6 prints as 360.
ELEMENT_STRING heading_readout = frame::string({
    .position = HEADING_READOUT.at,
    .box = HEADING_READOUT.size,
    .token = sim::SELECTED_HEADING,
    .callback = frame::formatted_text<"%03.0f">,
    .color = READOUT_COLOUR,
    .font = READOUT_FACE,
    .weight = READOUT_WEIGHT,
    .next = frame::followed_by<speed_readout>,
});

// Three is a minimum width, not a limit: 95 gives 095, while 1000 would print four characters in a
// window drawn for three.
ELEMENT_STRING speed_readout = frame::string({
    .position = SPEED_READOUT.at,
    .box = SPEED_READOUT.size,
    .token = sim::SELECTED_SPEED,
    .callback = frame::formatted_text<"%03.0f">,
    .color = READOUT_COLOUR,
    .font = READOUT_FACE,
    .weight = READOUT_WEIGHT,
    .next = frame::followed_by<speed_knob_lamp>,
});

// Ends the chain by leaving `.next` out. An element added after this one needs a link here and a
// declaration at the top.
ELEMENT_ICON speed_knob_lamp = frame::icon({
    .bitmap = SPEED_KNOB_BITMAP,
    .position = SPEED_KNOB_AT,
    .token = sim::SPEED_HOLD,
    .callback = frame::pass_through,
});

// The tooltip keeps its trailing blank.
MOUSERECT mouse_areas[] = {
    frame::mouse_parent(),
    frame::mouse_tooltip("Autopilot "),
    frame::mouse_area(AUTOPILOT_BUTTON_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_AUTOPILOT>),
    frame::mouse_area(ALTITUDE_BUTTON_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_ALTITUDE_HOLD>),
    frame::mouse_area(NAV_BUTTON_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_NAV_MODE>),
    frame::mouse_area(APPROACH_BUTTON_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_APPROACH_MODE>),
    frame::mouse_area(ALTITUDE_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_ALTITUDE_UP>),
    frame::mouse_area(HEADING_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_HEADING_UP>),
    frame::mouse_area(HEADING_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_HEADING_DOWN>),
    frame::mouse_area(HEADING_HOLD_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_HEADING_HOLD>),
    frame::mouse_area(ALTITUDE_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_ALTITUDE_DOWN>),
    frame::mouse_area(VERTICAL_SPEED_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_VERTICAL_SPEED_DOWN>),
    frame::mouse_area(VERTICAL_SPEED_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_VERTICAL_SPEED_UP>),
    frame::mouse_area(VERTICAL_SPEED_HOLD_AREA, CURSOR_HAND, MOUSE_CLICK,
                      frame::send_key_event<sim::KEY_VERTICAL_SPEED_HOLD>),
    frame::mouse_area(SPEED_UP_AREA, CURSOR_UPARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_SPEED_UP>),
    frame::mouse_area(SPEED_DOWN_AREA, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT,
                      frame::send_key_event<sim::KEY_SELECTED_SPEED_DOWN>),
    frame::mouse_area(SPEED_HOLD_AREA, CURSOR_HAND, MOUSE_CLICK, frame::send_key_event<sim::KEY_SPEED_HOLD>),
    frame::mouse_end_parent(),
    frame::mouse_end(),
};

}  // namespace corvane_autoflight_panel

// Stands outside the namespace, hence the qualified names.
FRAME_GAUGE(corvane_autoflight_panel::panel, corvane_autoflight_panel::mouse_areas, frame::standard_hooks);
