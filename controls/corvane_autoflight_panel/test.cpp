/*
 * Checks the autopilot panel gauge from outside: its stored records, the text and images it draws,
 * and the events its mouse areas send. Display tests set simulator tokens on a loaded gauge's
 * panel and run a cycle before reading element states, since a token that has been set shows in
 * them only after that cycle. Mouse tests press at gauge pixels and compare the events sent. The
 * lamp and readout tables tie each element's place in the chain to its token and position, and
 * several tests walk them. The last tests render single readouts and inspect their ink, so layout,
 * artwork and font are checked together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

const char* const GAUGE = "corvane_autoflight_panel";

// Simulator variables behind the seven lamps. A value of 1 selects the lit image and 0 the unlit
// one.
constexpr ID AUTOPILOT = 103, ALTITUDE_HOLD = 108, NAV = 105, APPROACH = 112, VS_HOLD = 119, HEADING_HOLD = 106,
             SPEED_HOLD = 115;
// Simulator variables that the four readouts print as numbers.
constexpr ID ALTITUDE = 109, VERTICAL_SPEED = 120, HEADING = 107, SPEED = 116;

// Events the mouse areas send. The click tables below use 0 in place of one of these where a press
// must send nothing.
constexpr ID KEY_AUTOPILOT = 65580, KEY_ALTITUDE_HOLD = 65799, KEY_NAV = 65729, KEY_APPROACH = 65724,
             KEY_ALTITUDE_UP = 65892, KEY_ALTITUDE_DOWN = 65893, KEY_HEADING_UP = 65879, KEY_HEADING_DOWN = 65880,
             KEY_HEADING_HOLD = 65725, KEY_VS_DOWN = 65895, KEY_VS_UP = 65894, KEY_VS_HOLD = 65890,
             KEY_SPEED_UP = 65896, KEY_SPEED_DOWN = 65897, KEY_SPEED_HOLD = 65891;

// Places in the element chain, counted from the background at 0. The readouts sit between the
// heading lamp at 6 and the speed lamp at 11, so an element inserted earlier shifts these numbers
// and those in LAMPS.
constexpr std::size_t ALTITUDE_READOUT = 7, VS_READOUT = 8, HEADING_READOUT = 9, SPEED_READOUT = 10;

// What one lamp must look like: its place in the chain, the token that drives it, its unlit bitmap
// (the lit one is that number + 1), and its corner and size in panel pixels.
struct Lamp {
  std::size_t element;
  ID token;
  ID bitmap;
  PIXPOINT at;
  PIXPOINT size;
};
// The numbers are spelled out here instead of being read from layout.h, so a lamp moved there
// fails these tests until this table and the chain list below follow. SPEED_HOLD comes last
// because its element follows the readouts.
const Lamp LAMPS[] = {
    {1, AUTOPILOT, 0x1100, {181, 68}, {27, 19}},   {2, ALTITUDE_HOLD, 0x1200, {208, 68}, {27, 19}},
    {3, NAV, 0x1300, {181, 88}, {27, 19}},         {4, APPROACH, 0x1400, {208, 88}, {27, 19}},
    {5, VS_HOLD, 0x1600, {63, 81}, {25, 24}},      {6, HEADING_HOLD, 0x1700, {249, 84}, {33, 33}},
    {11, SPEED_HOLD, 0x1900, {306, 84}, {33, 33}},
};

// What one readout must look like. The box is a size, not a second corner: the vertical speed at
// (53, 63) with 55 x 20 covers columns 53 to 107 and rows 63 to 82.
struct Readout {
  std::size_t element;
  ID token;
  PIXPOINT at;
  PIXPOINT box;
};
const Readout READOUTS[] = {
    {ALTITUDE_READOUT, ALTITUDE, {114, 61}, {188, 24}},
    {VS_READOUT, VERTICAL_SPEED, {53, 63}, {55, 20}},
    {HEADING_READOUT, HEADING, {250, 66}, {113, 24}},
    {SPEED_READOUT, SPEED, {307, 66}, {56, 24}},
};

// Recognises readout ink by colour alone. The text colour 0x0080FF keeps red in its low byte, so
// it is red 255, green 128, blue 0. The limits leave room for smoothed edges: three fifths ink
// over black gives about 153, 77, 0 and still counts, while half ink gives red 128 and does not.
bool is_orange(const host::Rgba& p) { return p.r > 150 && p.g > 40 && p.g < 160 && p.b < 60; }

}  // namespace

TEST(CorvaneAutoflightPanel, ElementChainAsDeclared) {
  LoadedGauge g(GAUGE);
  // The order is part of the check, because the tables above address elements by their place in
  // this list. The text elements have no bitmap of their own, hence NO_RESOURCE.
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x1800, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1100, {181, 68}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1200, {208, 68}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1300, {181, 88}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1400, {208, 88}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1600, {63, 81}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1700, {249, 84}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {114, 61}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {53, 63}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {250, 66}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {307, 66}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1900, {306, 84}, {0, 0}, IMAGE_DIAL},
                                                  });
  // Ties each row of LAMPS to the record at its index, so that the later tests, which trust the
  // table, look at the right element and token.
  for (const Lamp& lamp : LAMPS) {
    SCOPED_TRACE(lamp.element);
    const auto& icon = g.record<ELEMENT_ICON>(lamp.element);
    EXPECT_EQ(icon.header.resource_id, lamp.bitmap);
    EXPECT_EQ(icon.header.position.x, lamp.at.x);
    EXPECT_EQ(icon.header.position.y, lamp.at.y);
    testing_support::expect_icon_record(icon, lamp.token);
  }
  // The chain list gives only type and position for the texts. Box, colour, face and weight are
  // compared here, record by record.
  for (const Readout& readout : READOUTS) {
    SCOPED_TRACE(readout.element);
    const auto& text = g.record<ELEMENT_STRING>(readout.element);
    EXPECT_EQ(text.header.position.x, readout.at.x);
    EXPECT_EQ(text.header.position.y, readout.at.y);
    testing_support::expect_string_record(text, {readout.token, readout.box, 0x0080FF, "Quartz", 100});
  }
}

// Sets one token at a time and compares the text exactly, padding included.
TEST(CorvaneAutoflightPanel, ReadoutsPrintTheSettings) {
  struct Case {
    ID token;
    double value;
    std::size_t readout;
    const char* text;
  };
  // Values are rounded to whole numbers, so 359.6 prints 360 and 0.4 prints 000. The zero padding
  // sets a least width, not a limit: 123456 keeps its six digits in the five-digit altitude. A
  // minus sign uses up one of the places, so -50 prints as -050 in four. 16777217 is 2^24 + 1,
  // which single precision cannot hold, and it becomes 16777216.
  const Case cases[] = {
      {HEADING, 5, HEADING_READOUT, "005"},
      {HEADING, 360, HEADING_READOUT, "360"},
      {HEADING, 359.6, HEADING_READOUT, "360"},
      {HEADING, 0.4, HEADING_READOUT, "000"},
      {ALTITUDE, 1500, ALTITUDE_READOUT, "01500"},
      {ALTITUDE, 123456, ALTITUDE_READOUT, "123456"},
      {ALTITUDE, 16777217, ALTITUDE_READOUT, "16777216"},  // as single precision holds it
      {VERTICAL_SPEED, 0, VS_READOUT, "0000"},
      {VERTICAL_SPEED, -700, VS_READOUT, "-700"},
      {VERTICAL_SPEED, -50, VS_READOUT, "-050"},
      {VERTICAL_SPEED, 1800, VS_READOUT, "1800"},
      {SPEED, 85, SPEED_READOUT, "085"},
      {SPEED, 250, SPEED_READOUT, "250"},
      {SPEED, std::numeric_limits<double>::quiet_NaN(), SPEED_READOUT, "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "token " << c.token << " at " << c.value);
    // A gauge loaded anew for each case, so that no text from the case before can satisfy the
    // comparison.
    LoadedGauge g(GAUGE);
    g.panel.set_token(c.token, c.value);
    g.instance.cycle();
    EXPECT_EQ(g.element(c.readout).text, c.text);
    // The element's own value stays 0 whatever the setting is; the number shows in the text only.
    EXPECT_EQ(g.element(c.readout).values[0], 0.0);
    EXPECT_EQ(g.element(c.readout).element->image_flags, 0x87u);
  }
}

TEST(CorvaneAutoflightPanel, EachLampFollowsItsMode) {
  LoadedGauge g(GAUGE);
  // On first and off second, on the same gauge: this proves that the lamps go out again, and it
  // leaves all seven tokens at 0 for the single-mode check after the loop.
  for (double state : {1.0, 0.0}) {
    for (const Lamp& lamp : LAMPS) g.panel.set_token(lamp.token, state);
    g.instance.cycle();
    for (const Lamp& lamp : LAMPS) {
      EXPECT_EQ(g.element(lamp.element).image, static_cast<int>(state)) << lamp.token;
      // The state is added to the bitmap number: NAV at 1 must draw 0x1301 and at 0 must draw
      // 0x1300.
      EXPECT_EQ(g.element(lamp.element).resource_drawn, lamp.bitmap + static_cast<ID>(state)) << lamp.token;
      EXPECT_EQ(g.element(lamp.element).element->image_flags, 0x87u) << lamp.token;
    }
  }
  // One mode alone lights its own lamp only.
  g.panel.set_token(HEADING_HOLD, 1);
  g.instance.cycle();
  // The comparison yields 1 for the heading lamp and 0 for the other six, which are the expected
  // image numbers.
  for (const Lamp& lamp : LAMPS) EXPECT_EQ(g.element(lamp.element).image, lamp.token == HEADING_HOLD) << lamp.token;
}

TEST(CorvaneAutoflightPanel, MouseAreaListAsStored) {
  LoadedGauge g(GAUGE);
  // The list must match in order as well as content, since the earlier of two overlapping areas
  // gets the click. The trailing space belongs to the expected tooltip text. Areas that change a
  // setting repeat while held, and those that switch a mode act once.
  testing_support::expect_mouse_list(g.module, "Autopilot ",
                                     {
                                         {{182, 58, 23, 26}, CURSOR_HAND, MOUSE_CLICK},
                                         {{209, 58, 25, 29}, CURSOR_HAND, MOUSE_CLICK},
                                         {{182, 89, 22, 32}, CURSOR_HAND, MOUSE_CLICK},
                                         {{211, 88, 19, 33}, CURSOR_HAND, MOUSE_CLICK},
                                         {{136, 75, 17, 56}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{266, 79, 22, 43}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{242, 77, 20, 53}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                         {{258, 85, 14, 53}, CURSOR_HAND, MOUSE_CLICK},
                                         {{111, 64, 21, 55}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                         {{24, 37, 21, 43}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                         {{21, 81, 24, 39}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{64, 81, 24, 23}, CURSOR_HAND, MOUSE_CLICK},
                                         {{326, 78, 22, 40}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{299, 75, 18, 55}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                         {{315, 85, 15, 48}, CURSOR_HAND, MOUSE_CLICK},
                                     });
}

// Each area at its corners sends its event, and just beside it nothing.
TEST(CorvaneAutoflightPanel, ClicksSendTheirCommandsInsideTheirAreas) {
  // An area's last pixel is its corner plus its size minus 1. The A/P area at (182, 58), 23 x 26,
  // ends at column 204 and row 83, so (204, 83) sends the event while (205, 70) and (193, 84) send
  // nothing. The two ALT halves leave columns 132 to 135 dead between them.
  testing_support::expect_clicks(
      GAUGE, {
                 // A/P, ALT, NAV and APP buttons
                 {182, 58, KEY_AUTOPILOT},      {204, 83, KEY_AUTOPILOT},      {181, 70, 0},  {205, 70, 0},
                 {193, 57, 0},                  {193, 84, 0},                  {209, 58, KEY_ALTITUDE_HOLD},
                 {233, 86, KEY_ALTITUDE_HOLD},  {208, 70, 0},                  {234, 70, 0},  {220, 57, 0},
                 {220, 87, 0},                  {182, 89, KEY_NAV},            {203, 120, KEY_NAV},
                 {181, 100, 0},                 {204, 100, 0},                 {190, 88, 0},  {190, 121, 0},
                 {211, 88, KEY_APPROACH},       {229, 120, KEY_APPROACH},      {210, 100, 0}, {230, 100, 0},
                 {220, 121, 0},
                 // ALT knob halves
                 {111, 64, KEY_ALTITUDE_DOWN},  {131, 118, KEY_ALTITUDE_DOWN}, {110, 90, 0},  {120, 63, 0},
                 {120, 119, 0},                 {136, 75, KEY_ALTITUDE_UP},    {152, 130, KEY_ALTITUDE_UP},
                 {132, 90, 0},                  {135, 100, 0},                 {153, 100, 0}, {140, 74, 0},
                 {140, 131, 0},
                 // Thumb wheel and VS SET knob
                 {24, 37, KEY_VS_DOWN},         {44, 79, KEY_VS_DOWN},         {23, 50, 0},   {45, 50, 0},
                 {30, 36, 0},                   {30, 80, 0},                   {21, 81, KEY_VS_UP},
                 {44, 119, KEY_VS_UP},          {20, 100, 0},                  {45, 100, 0},  {30, 120, 0},
                 {64, 81, KEY_VS_HOLD},         {87, 103, KEY_VS_HOLD},        {63, 90, 0},   {88, 90, 0},
                 {70, 80, 0},                   {70, 104, 0},
                 // HDG and SPD knobs, away from the shared columns
                 {242, 77, KEY_HEADING_DOWN},   {241, 100, 0},                 {250, 76, 0},
                 {287, 121, KEY_HEADING_UP},    {288, 100, 0},                 {280, 122, 0}, {270, 78, 0},
                 {299, 75, KEY_SPEED_DOWN},     {298, 100, 0},                 {305, 74, 0},  {305, 130, 0},
                 {347, 117, KEY_SPEED_UP},      {348, 100, 0},                 {340, 77, 0},  {340, 118, 0},
                 // Elsewhere on the panel
                 {180, 20, 0},                  {0, 0, 0},                     {360, 136, 0},
             });
}

// The HOLD centres overlap their knob halves, and the area earlier in the
// list takes a shared pixel. HDG: the minus half keeps columns 258 to 261
// down to its last row 129 and the plus half columns 266 to 271 down to its
// last row 121; HOLD has columns 262 to 265 from row 85 and the shared
// columns only below those halves. SPD alike: minus keeps 315 and 316 to row
// 129, plus keeps 326 to 329 to row 117.
TEST(CorvaneAutoflightPanel, HoldCentresTakeOnlyWhatTheHalvesLeave) {
  // HDG HOLD spans columns 258 to 271 and rows 85 to 137, one row past the panel's last. At (258,
  // 129) the minus half still wins; one row lower it has ended, and HOLD answers. Swapping the
  // areas in the gauge's list would turn the shared pixels over to HOLD and fail here.
  testing_support::expect_clicks(GAUGE, {
                                            {261, 100, KEY_HEADING_DOWN},
                                            {262, 100, KEY_HEADING_HOLD},
                                            {265, 100, KEY_HEADING_HOLD},
                                            {266, 100, KEY_HEADING_UP},
                                            {262, 84, 0},
                                            {262, 85, KEY_HEADING_HOLD},
                                            {258, 85, KEY_HEADING_DOWN},
                                            {258, 129, KEY_HEADING_DOWN},
                                            {258, 130, KEY_HEADING_HOLD},
                                            {257, 130, 0},
                                            {271, 85, KEY_HEADING_UP},
                                            {271, 121, KEY_HEADING_UP},
                                            {271, 122, KEY_HEADING_HOLD},
                                            {272, 122, 0},
                                            {265, 136, KEY_HEADING_HOLD},  // the panel's last row
                                            {265, 138, 0},
                                            {316, 100, KEY_SPEED_DOWN},
                                            {317, 100, KEY_SPEED_HOLD},
                                            {325, 100, KEY_SPEED_HOLD},
                                            {326, 100, KEY_SPEED_UP},
                                            {320, 84, 0},
                                            {320, 85, KEY_SPEED_HOLD},
                                            {315, 129, KEY_SPEED_DOWN},
                                            {315, 130, KEY_SPEED_HOLD},
                                            {314, 130, 0},
                                            {315, 132, KEY_SPEED_HOLD},
                                            {320, 133, 0},
                                            {329, 117, KEY_SPEED_UP},
                                            {329, 118, KEY_SPEED_HOLD},
                                            {330, 118, 0},
                                        });
}

// Holds down each area that steps a setting. The HDG and SPD points lie outside the columns shared
// with HOLD: 248 is left of 258, 280 right of 271, 305 left of 315 and 340 right of 329.
TEST(CorvaneAutoflightPanel, SettingAreasRepeatWhileHeld) {
  struct Held {
    int x, y;
    ID event;
  };
  for (const Held& h : {Held{144, 100, KEY_ALTITUDE_UP}, {120, 90, KEY_ALTITUDE_DOWN}, {280, 100, KEY_HEADING_UP},
                        {248, 100, KEY_HEADING_DOWN}, {34, 55, KEY_VS_DOWN}, {34, 100, KEY_VS_UP},
                        {340, 100, KEY_SPEED_UP}, {305, 100, KEY_SPEED_DOWN}})
    testing_support::expect_hold_repeats(GAUGE, h.x, h.y, h.event);
}

// The counterpart for the mode switches: holding the button must not send the event again, as a
// second one could undo the first.
TEST(CorvaneAutoflightPanel, ModeButtonsSendOnceWhenHeld) {
  struct Held {
    int x, y;
    ID event;
  };
  // The HDG and SPD HOLD points, columns 264 and 321, lie in the strips between the knob halves
  // that belong to HOLD alone.
  for (const Held& h : {Held{193, 70, KEY_AUTOPILOT}, {220, 70, KEY_ALTITUDE_HOLD}, {193, 100, KEY_NAV},
                        {220, 100, KEY_APPROACH}, {75, 92, KEY_VS_HOLD}, {264, 110, KEY_HEADING_HOLD},
                        {321, 110, KEY_SPEED_HOLD}}) {
    LoadedGauge g(GAUGE);
    g.instance.hold(h.x, h.y, 5);
    // The count is asserted, not just expected, because the next lines read the first event and an
    // empty list has none.
    ASSERT_EQ(g.events().size(), 1u) << h.event;
    EXPECT_EQ(g.events()[0].event, h.event);
    EXPECT_EQ(g.events()[0].value, 0u);
  }
}

// Each lit image is its unlit button or knob, in the same outline, lit pure green.
TEST(CorvaneAutoflightPanel, LampsLightPureGreen) {
  LoadedGauge g(GAUGE);
  testing_support::expect_bitmap_extents(g.module, {{0x1800, 361, 137}});
  for (const Lamp& lamp : LAMPS) {
    // The lit and unlit images must both have the size given in LAMPS, since the pixel loops below
    // walk that size in both.
    testing_support::expect_bitmap_extents(
        g.module, {{lamp.bitmap, lamp.size.x, lamp.size.y}, {lamp.bitmap + 1, lamp.size.x, lamp.size.y}});
    const host::Bitmap* unlit = g.module.bitmap(lamp.bitmap);
    const host::Bitmap* lit = g.module.bitmap(lamp.bitmap + 1);
    // Both pointers are read in the loops, so a missing bitmap has to end the test here.
    ASSERT_NE(unlit, nullptr) << lamp.bitmap;
    ASSERT_NE(lit, nullptr) << lamp.bitmap;
    int green = 0, outline_differs = 0;
    for (int y = 0; y < lamp.size.y; ++y)
      for (int x = 0; x < lamp.size.x; ++x) {
        // Counts exact green only. A blended shade such as 0x00FE00 adds nothing.
        green += lit->at(x, y) == 0x00FF00;
        EXPECT_NE(unlit->at(x, y), 0x00FF00u) << lamp.bitmap;
        // A pixel of 0 is empty. This counts the places where one image is empty and the other is
        // not, so a lit image that is shifted or grown by even one pixel is caught.
        outline_differs += (lit->at(x, y) == 0) != (unlit->at(x, y) == 0);
      }
    // More than a sixth of the image must be green: above 85 pixels for a 27 x 19 button and above
    // 181 for a 33 x 33 knob.
    EXPECT_GT(green, lamp.size.x * lamp.size.y / 6) << lamp.bitmap;
    EXPECT_EQ(outline_differs, 0) << lamp.bitmap;
  }
}

// Each readout, drawn alone, keeps its digits on the dark window painted for
// them and within the room the layout leaves it: VS within its own box,
// ALT short of the A/P button, HDG short of the SPD box, SPD inside the panel.
TEST(CorvaneAutoflightPanel, ReadoutsStandInTheirWindowsClearOfEachOther) {
  LoadedGauge g(GAUGE);
  host::Renderer renderer(g.module);
  const host::Bitmap& panel = *g.module.bitmap(0x1800);
  struct Room {
    std::size_t element;
    int left, right;  // columns, right exclusive
  };
  // Only the vertical speed's room is its whole box, 53 + 55 = 108. The other boxes run wider than
  // the space their digits may use: the altitude's reaches 302 but must stop at the A/P button at
  // 181, the heading's reaches 363 but must stop at the speed box at 307, and the speed's reaches
  // 363 on a panel 361 wide.
  const Room rooms[] = {
      {VS_READOUT, 53, 108}, {ALTITUDE_READOUT, 114, 181}, {HEADING_READOUT, 250, 307}, {SPEED_READOUT, 307, 361}};
  struct Shown {
    double altitude, vertical_speed, heading, speed;
  };
  // An 8 lights all seven segments, so rows of eights give the fullest ink. The minus signs add
  // the five-character vertical speed and a signed altitude.
  for (const Shown& s : {Shown{3000, -700, 275, 140}, {88888, -8888, 888, 888}, {-8888, 8888, 5, 85}}) {
    SCOPED_TRACE(::testing::Message() << s.altitude << " " << s.vertical_speed << " " << s.heading << " " << s.speed);
    g.cycle_with({{ALTITUDE, s.altitude}, {VERTICAL_SPEED, s.vertical_speed}, {HEADING, s.heading}, {SPEED, s.speed}});
    for (const Room& room : rooms) {
      std::vector<host::ElementState> alone = g.instance.elements();
      // Hides all but one readout. The loop starts at 1 so that the background at 0 stays visible,
      // and orange found in the picture can then be blamed on this readout.
      for (std::size_t i = 1; i < alone.size(); ++i) alone[i].visible = i == room.element;
      const host::Image image = renderer.render(alone);
      int drawn = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          if (!is_orange(image.pixel(x, y))) continue;
          ++drawn;
          EXPECT_TRUE(x >= room.left && x < room.right) << "readout " << room.element << " inked at " << x << "," << y;
          // Looks up the same pixel in the bare panel bitmap, not in the rendered picture, where
          // the digit itself would be bright.
          EXPECT_LT(testing_support::pixel(panel, x, y).luminance(), 20) << "a digit off its window at " << x << "," << y;
        }
      // Without a least amount of ink, a blank readout would pass the loop above with nothing to
      // check.
      EXPECT_GT(drawn, 3 * 15) << "readout " << room.element;
    }
  }
}

namespace {

// The columns of a readout's ink, drawn alone at twice the size, as runs of
// inked columns: one run a character.
struct Ink {
  std::vector<std::pair<int, int>> characters;  // first and last column of each
  // Both ends need at least one character. The caller below compares the run count with the text
  // before it asks for them.
  int left() const { return characters.front().first; }
  int right() const { return characters.back().second; }
  // The space between two characters side by side (a "1" stands at the right
  // of its cell, so the narrowest).
  int spacing() const {
    // Starts from a gap larger than any in the picture, so the first real one replaces it. No ink
    // gives 0, but a single character would return the starting value, so the result has meaning
    // from two characters up.
    int gap = characters.empty() ? 0 : 1 << 20;
    for (std::size_t i = 1; i < characters.size(); ++i)
      gap = std::min(gap, characters[i].first - characters[i - 1].second - 1);
    // The narrowest count of empty columns between neighbours: runs 10 to 18 and 23 to 31 are 23 -
    // 18 - 1 = 4 apart.
    return gap;
  }
};

// Renders one readout over the background and scans the picture column by column from the left.
// Characters that touch merge into one run, which is how the caller notices them. The columns
// returned are in the doubled picture, not in panel pixels.
Ink ink_of(host::Renderer& renderer, const std::vector<host::ElementState>& elements, std::size_t readout) {
  // Works on a copy, so the gauge's own element states keep their visibility for the next call.
  std::vector<host::ElementState> alone = elements;
  for (std::size_t i = 1; i < alone.size(); ++i) alone[i].visible = i == readout;
  const host::Image image = renderer.render(alone, {.width = 2 * 361, .height = 2 * 137});
  Ink ink;
  bool in_character = false;
  for (int x = 0; x < image.width(); ++x) {
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y) inked = is_orange(image.pixel(x, y));
    // A run opens at an inked column that follows an empty one. Its end then moves along with each
    // further inked column, so a run reaching the picture's edge needs no closing step.
    if (inked && !in_character) ink.characters.push_back({x, x});
    if (inked) ink.characters.back().second = x;
    in_character = inked;
  }
  return ink;
}

}  // namespace

// Over the whole range the knobs set, drawn at twice the size: every
// character of the vertical speed stands apart (-1900 is five characters,
// -190 four), its ink ends well short of the altitude's with the windows'
// rim between them, and the altitude's ends short of the A/P button.
TEST(CorvaneAutoflightPanel, ReadoutsKeepApartOverTheKnobsRange) {
  LoadedGauge g(GAUGE);
  host::Renderer renderer(g.module);
  const host::Bitmap& panel = *g.module.bitmap(0x1800);
  // Doubled, to compare with ink columns measured at twice the size.
  constexpr int A_P_BUTTON_LEFT = 2 * 181;
  for (double altitude : {0.0, 5000.0, 99900.0}) {
    // -999 and -1000 stand on either side of the step from four characters to five. -0.0 is listed
    // beside 0.0 because floating point keeps its sign, which a printed text may show.
    for (double vertical_speed :
         {-9900.0, -1900.0, -1000.0, -999.0, -700.0, -190.0, -50.0, -0.0, 0.0, 50.0, 700.0, 1800.0, 9900.0}) {
      SCOPED_TRACE(::testing::Message() << "altitude " << altitude << ", vertical speed " << vertical_speed);
      g.cycle_with({{ALTITUDE, altitude}, {VERTICAL_SPEED, vertical_speed}});
      const std::string vs_text = g.element(VS_READOUT).text, altitude_text = g.element(ALTITUDE_READOUT).text;
      const Ink vs = ink_of(renderer, g.instance.elements(), VS_READOUT);
      const Ink alt = ink_of(renderer, g.instance.elements(), ALTITUDE_READOUT);
      // The expected count comes from the gauge's own text, so it fits four and five characters
      // alike. Fewer runs than characters means that two of them touch. This also guards the calls
      // to left() and right() below.
      ASSERT_EQ(vs.characters.size(), vs_text.size()) << vs_text;
      ASSERT_EQ(alt.characters.size(), altitude_text.size()) << altitude_text;
      EXPECT_LT(alt.right(), A_P_BUTTON_LEFT) << altitude_text;
      // Two numbers: the space between them well over the spacing of either's characters.
      const int between = alt.left() - vs.right() - 1;
      // Asks for a gap of at least two and a half times the wider spacing, doubled on both sides
      // to stay in whole numbers. With a spacing of 4, a gap of 10 passes (20 against 20) and a
      // gap of 9 fails.
      EXPECT_GE(2 * between, 5 * std::max(vs.spacing(), alt.spacing())) << vs_text << " beside " << altitude_text;
      // Halves the ink columns to get back to panel pixels and looks between them for one bright
      // pixel of the painted rim. With ink ending at 213 and starting again at 231, it searches
      // columns 107 to 114. Row 73 is the middle of both boxes: 63 + 10 and 61 + 12.
      bool parted_by_rim = false;
      for (int x = vs.right() / 2 + 1; x <= alt.left() / 2 - 1; ++x)
        parted_by_rim = parted_by_rim || testing_support::pixel(panel, x, 73).luminance() > 60;
      EXPECT_TRUE(parted_by_rim) << vs_text << " beside " << altitude_text;
    }
  }
}

// Compares the whole panel with a stored picture, with four lamps lit and all four readouts set. A
// deliberate change to artwork, layout or number format changes this drawing too, so the picture
// has to be renewed with it.
TEST(CorvaneAutoflightPanelGolden, ApproachEngagedDrawsAsRecorded) {
  testing_support::expect_drawing_matches_golden("corvane_autoflight_panel", {{AUTOPILOT, 1}, {APPROACH, 1}, {HEADING_HOLD, 1}, {SPEED_HOLD, 1}, {ALTITUDE, 3000},
                                                  {VERTICAL_SPEED, -700}, {HEADING, 275}, {SPEED, 140}},
                                                 "corvane_autoflight_panel_approach.png");
}
