// The one step grammar under its two policies: a run on one module and a
// whole panel take the same steps alike, and each refuses what only the
// other takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aircraft_model.h"
#include "host_error.h"
#include "steps.h"

namespace {

// Gives back the message of the HostError that parse_steps threw, or "" when the steps were taken.
// Another kind of exception passes through and fails the test by itself.
std::string refusal(const std::vector<std::string>& args, const host::StepGrammar& grammar) {
  try {
    host::parse_steps(args, grammar);
  } catch (const host::HostError& e) {
    return e.what();
  }
  return "";
}

TEST(StepGrammar, EachPolicyRefusesWhatOnlyTheOtherTakes) {
  struct Case {
    std::vector<std::string> args;
    std::string module_refusal, panel_refusal;  // "" where the steps are taken
  };
  // The cycle limit is met exactly once: 700000 + 300000 = 1000000 is taken on a module, even
  // beside a hold of 333333 repeats, which so adds nothing to a module's sum. With 300001 the sum
  // is 1000001 and both policies refuse it.
  const Case cases[] = {
      {{"--click", "120,40"}, "", "--click: '120,40' does not name its gauge, as gauge03:120,40"},
      {{"--drag", ":5,7"}, "--drag x: ':5' is not a whole number", "--drag: ':5,7' does not name its gauge"},
      {{"--click", "gauge03:120,40"}, "--click x: 'gauge03:120' is not a whole number", ""},
      {{"--hold", "gauge01:140,80"}, "--hold: 'gauge01:140,80' is not X,Y,N", "--hold: '140,80' is not X,Y,N"},
      {{"--hold", "gauge01:140,80,x"}, "--hold x: 'gauge01:140' is not a whole number", "--hold repeats: 'x'"},
      {{"--release"}, "", "--release needs an argument"},
      {{"--set", "airspeed=120"}, "", ""},
      {{"--update", "all"}, "", "--update: 'all' is not a whole number"},
      {{"--pass"}, "", "unknown option '--pass'"},
      {{"--instances", "2", "--install", "--instance", "3"}, "", "unknown option '--instances'"},
      {{"--wiggle"}, "unknown step '--wiggle'", "unknown option '--wiggle'"},
      // A panel runs a repeat period after a hold and after each of its repeats.
      {{"--hold", "gauge01:1,1,333333"},
       "--hold x: 'gauge01:1' is not a whole number",
       "the steps ask for more than 1000000 panel cycles in all"},
      {{"--hold", "1,1,333333", "--update", "700000", "--update", "300000"}, "", "does not name its gauge"},
      {{"--update", "700000", "--update", "300001"},
       "more than 1000000 host cycles in all",
       "more than 1000000 panel cycles in all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const std::string module = refusal(c.args, host::MODULE_STEPS), panel = refusal(c.args, host::PANEL_STEPS);
    // The empty case needs its own comparison: find("") succeeds at position 0 in every string, so
    // the substring check below would pass on an unwanted refusal too.
    if (c.module_refusal.empty())
      EXPECT_EQ(module, "");
    else
      EXPECT_NE(module.find(c.module_refusal), std::string::npos) << module;
    // As for the module, a refusal is matched by a part of its text, and its whole text is printed
    // when that part is not found.
    if (c.panel_refusal.empty())
      EXPECT_EQ(panel, "");
    else
      EXPECT_NE(panel.find(c.panel_refusal), std::string::npos) << panel;
  }
}

TEST(StepGrammar, PanelStepsNameTheirGaugeAndTokensByName) {
  const host::SessionOptions options =
      host::parse_steps({"--set", "airspeed=120", "--update", "--click", "Window01.gauge03:20,30", "--hold",
                         "gauge01:1,2,4", "--release", "gauge01"},
                        host::PANEL_STEPS);
  // Asserted rather than expected, because the lines below index up to steps[4] and would read
  // past the end of a shorter list.
  ASSERT_EQ(options.steps.size(), 5u);
  EXPECT_EQ(options.steps[0].token, model::find_token("airspeed")->token);
  EXPECT_EQ(options.steps[0].value, 120);
  EXPECT_EQ(options.steps[1].kind, host::Step::update);
  // An --update without a number counts as one cycle.
  EXPECT_EQ(options.steps[1].count, 1);
  // The gauge is what stands before the colon, window name and dot included; 20,30 after it become
  // x and y.
  EXPECT_EQ(options.steps[2].gauge, "Window01.gauge03");
  EXPECT_EQ(options.steps[2].x, 20);
  EXPECT_EQ(options.steps[2].y, 30);
  EXPECT_EQ(options.steps[3].gauge, "gauge01");
  // A hold's third number, its repeats, lands in the same count field that holds an update's
  // cycles.
  EXPECT_EQ(options.steps[3].count, 4);
  EXPECT_EQ(options.steps[4].kind, host::Step::release);
  EXPECT_EQ(options.steps[4].gauge, "gauge01");
}

}  // namespace
