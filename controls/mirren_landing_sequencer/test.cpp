#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

// Written out again rather than taken from layout.h, so a number changed only on the gauge's side
// makes these tests fail.
constexpr ID TWO_STATE = 60, APPROACH = 112, AIRSPEED = 61, HEIGHT = 614, AUTOPILOT = 103, VALUE_329 = 329,
             SUPPLY = 626, SPOILERS = 326;
constexpr ID LOW_HEIGHT = 65604, FIRST = 65791, SECOND = 66064, SPEED_HOLD = 65891, SPOILERS_OUT = 66065;
// Place in the element chain: the background image is 0 and the string that carries the logic is
// 1.
constexpr std::size_t LOGIC = 1;
const double NaN = std::numeric_limits<double>::quiet_NaN();

using Tokens = std::vector<std::pair<ID, double>>;

// Low height on an approach flown by the autopilot: 15.24 m is 49.999 ft.
const Tokens LOW = {{TWO_STATE, 0}, {HEIGHT, 15.24}, {AUTOPILOT, 1}, {APPROACH, 1}};
// Approach speed on an approach flown by the autopilot.
const Tokens APPROACH_SPEED = {{TWO_STATE, 1}, {AIRSPEED, 120}, {AUTOPILOT, 1}, {APPROACH, 1}, {VALUE_329, 16001}};
// Nothing else is set, so the two-state and the height read 0, which would suit the low-height
// test; it stays quiet because the autopilot and approach mode read 0 too.
const Tokens SPOILERS_WITH_SUPPLY = {{SUPPLY, 96}, {SPOILERS, 16301}};

// Appends instead of replacing, so a changed token appears twice and the order of the set_token
// calls decides. with(LOW, {{HEIGHT, 15.25}}) sets 614 first to 15.24, then to 15.25. The list is
// taken by value, which leaves the shared constants untouched.
Tokens with(Tokens tokens, const Tokens& changes) {
  for (const auto& change : changes) tokens.push_back(change);  // later settings win
  return tokens;
}

// Returns every event since the gauge was loaded, not just those of the last pass, and checks on
// the way that each one carried the value 0.
std::vector<ID> events_sent(const LoadedGauge& g) {
  std::vector<ID> events;
  for (const host::KeyEvent& e : g.events()) {
    EXPECT_EQ(e.value, 0u);
    events.push_back(e.event);
  }
  return events;
}

const ELEMENT_STRING& logic_record(const LoadedGauge& g) { return g.record<ELEMENT_STRING>(LOGIC); }

}  // namespace

TEST(MirrenLandingSequencer, EachConditionSendsItsEventsInOrder) {
  struct Case {
    const char* what;
    Tokens tokens;
    std::vector<ID> events;
  };
  // Limits are tested on both sides because the comparisons are strict: 15.25 m times 3.2808 is
  // 50.03 ft and sends nothing. The two-state must equal exactly 0 or exactly 1, so 0.5 silences
  // both approach conditions, and these two can never hold together; the combined rows therefore
  // pair each with the spoilers. Expected events stand in the order of the tests in
  // approach_logic.
  const Case cases[] = {
      {"everything at 0", {}, {}},
      {"low height", LOW, {LOW_HEIGHT}},
      {"50.03 ft", with(LOW, {{HEIGHT, 15.25}}), {}},
      {"below the ground", with(LOW, {{HEIGHT, -3}}), {LOW_HEIGHT}},
      {"height not a number", with(LOW, {{HEIGHT, NaN}}), {}},
      {"low, two-state at 0.5", with(LOW, {{TWO_STATE, 0.5}}), {}},
      {"low, autopilot off", with(LOW, {{AUTOPILOT, 0}}), {}},
      {"low, approach mode off", with(LOW, {{APPROACH, 0}}), {}},
      {"low, two-state not a number", with(LOW, {{TWO_STATE, NaN}}), {}},
      {"approach speed", APPROACH_SPEED, {FIRST, SECOND, SPEED_HOLD}},
      {"exactly 80 kt", with(APPROACH_SPEED, {{AIRSPEED, 80}}), {}},
      {"just above 80 kt", with(APPROACH_SPEED, {{AIRSPEED, 80.001}}), {FIRST, SECOND, SPEED_HOLD}},
      {"exactly 200 kt", with(APPROACH_SPEED, {{AIRSPEED, 200}}), {}},
      {"just below 200 kt", with(APPROACH_SPEED, {{AIRSPEED, 199.999}}), {FIRST, SECOND, SPEED_HOLD}},
      {"airspeed not a number", with(APPROACH_SPEED, {{AIRSPEED, NaN}}), {}},
      {"329 exactly 16000", with(APPROACH_SPEED, {{VALUE_329, 16000}}), {}},
      {"approach speed, two-state at 0.5", with(APPROACH_SPEED, {{TWO_STATE, 0.5}}), {}},
      {"approach speed, autopilot off", with(APPROACH_SPEED, {{AUTOPILOT, 0}}), {}},
      {"approach speed, approach mode off", with(APPROACH_SPEED, {{APPROACH, 0}}), {}},
      {"spoilers out with supply", SPOILERS_WITH_SUPPLY, {SPOILERS_OUT}},
      {"supply exactly 95", with(SPOILERS_WITH_SUPPLY, {{SUPPLY, 95}}), {}},
      {"spoilers exactly 16300", with(SPOILERS_WITH_SUPPLY, {{SPOILERS, 16300}}), {}},
      {"95.01 and 16300.5", {{SUPPLY, 95.01}, {SPOILERS, 16300.5}}, {SPOILERS_OUT}},
      {"supply not a number", with(SPOILERS_WITH_SUPPLY, {{SUPPLY, NaN}}), {}},
      {"spoilers, autopilot and approach off", with(SPOILERS_WITH_SUPPLY, {{AUTOPILOT, 0}, {APPROACH, 0}}),
       {SPOILERS_OUT}},
      {"approach speed and spoilers", with(APPROACH_SPEED, SPOILERS_WITH_SUPPLY),
       {FIRST, SECOND, SPEED_HOLD, SPOILERS_OUT}},
      {"low height and spoilers", with(LOW, SPOILERS_WITH_SUPPLY), {LOW_HEIGHT, SPOILERS_OUT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedGauge g("mirren_landing_sequencer");
    for (const auto& [token, value] : c.tokens) g.panel.set_token(token, value);
    // One cycle only: a second would send the events of a condition that holds twice.
    g.instance.cycle();
    EXPECT_EQ(events_sent(g), c.events);
  }
}

// Nothing is remembered: a condition sends again on every pass while it
// holds, and stops with the pass on which it no longer does.
TEST(MirrenLandingSequencer, SendsAgainOnEveryPassWhileAConditionHolds) {
  LoadedGauge g("mirren_landing_sequencer");
  for (const auto& [token, value] : APPROACH_SPEED) g.panel.set_token(token, value);
  for (int pass = 0; pass < 3; ++pass) g.instance.cycle();
  // Three passes of three events make nine. The airspeed of 80 set next is not above 80, so the
  // count must stay at nine.
  EXPECT_EQ(events_sent(g), (std::vector<ID>{FIRST, SECOND, SPEED_HOLD, FIRST, SECOND, SPEED_HOLD, FIRST, SECOND,
                                             SPEED_HOLD}));
  g.panel.set_token(AIRSPEED, 80);
  g.instance.cycle();
  EXPECT_EQ(g.events().size(), 9u);
}

// The conditions read the module's own bindings, refreshed at pre-update
// only: an update pass without one still sees 0 everywhere.
TEST(MirrenLandingSequencer, TestsItsBindingsAsLastRefreshed) {
  LoadedGauge g("mirren_landing_sequencer");
  for (const auto& [token, value] : SPOILERS_WITH_SUPPLY) g.panel.set_token(token, value);
  g.instance.update_pass();
  EXPECT_TRUE(g.events().empty());
  g.instance.cycle();
  // Exactly one event, so the pass before the refresh added nothing.
  EXPECT_EQ(events_sent(g), std::vector<ID>{SPOILERS_OUT});
}

TEST(MirrenLandingSequencer, RecordsAsDeclared) {
  LoadedGauge g("mirren_landing_sequencer");
  testing_support::expect_element_chain(g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                  {ELEMENT_TYPE_STRING, NO_RESOURCE, {0, 0}, {0, 0}, IMAGE_DIAL}});
  testing_support::expect_string_record(logic_record(g), {0, {42, 10}, 0xFFFFFF, "Courier New", 100});
  testing_support::expect_bitmap_extents(g.module, {{0x100, 40, 18}});
  testing_support::expect_mouse_list(g.module, nullptr, {});
  // The order counts as much as the numbers: the gauge reaches each binding by its index in the
  // watched list, so a reordered list would feed the conditions the wrong values.
  testing_support::expect_global_bindings(g.module, {60, 112, 61, 614, 103, 329, 626, 326});
}

// Its value, 0, right-aligned in 300 characters: no digit inside the box,
// the element never lit, and nothing drawn whatever the conditions do.
TEST(MirrenLandingSequencer, ShowsNothing) {
  LoadedGauge g("mirren_landing_sequencer");
  host::Renderer renderer(g.module);
  // Once with all tokens at 0 and once with two conditions sending, on the same gauge, so the
  // picture is checked both idle and busy.
  for (const Tokens& tokens : {Tokens{}, with(APPROACH_SPEED, SPOILERS_WITH_SUPPLY)}) {
    for (const auto& [token, value] : tokens) g.panel.set_token(token, value);
    g.instance.cycle();
    EXPECT_EQ(g.element(LOGIC).text, std::string(299, ' ') + "0");
    EXPECT_EQ(g.element(LOGIC).values[0], 0.0);
    EXPECT_EQ(g.element(LOGIC).element->image_flags, IMAGE_DIAL);
    // Twice the gauge's 40 by 18 size. The assertion in the loop ends the test at the first
    // visible pixel instead of reporting up to 2880 of them.
    const host::Image image = renderer.render(g.instance, {.width = 80, .height = 36});
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y).a, 0) << x << "," << y;
  }
}

// A smaller text buffer than the field needs: the text stops at its end.
TEST(MirrenLandingSequencer, TextIsCutToTheBuffer) {
  LoadedGauge g("mirren_landing_sequencer");
  // A copy of the record, so pointing it at another buffer leaves the module's own string alone.
  ELEMENT_STRING text = logic_record(g);
  char buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  text.string = buffer;
  // Less than the 16 bytes really there, so a write past the stated end lands on an 'x' that can
  // be inspected. Ten bytes hold nine spaces and the terminator at index 9; index 10 must be
  // untouched.
  text.string_capacity = 10;
  EXPECT_EQ(text.update_cb(&text), 0.0);
  EXPECT_EQ(std::string(buffer), std::string(9, ' '));
  EXPECT_EQ(buffer[10], 'x');
}
