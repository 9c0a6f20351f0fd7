// The master caution light: its records, the lamp's two conditions, and the
// published flag "caution" from registration to withdrawal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID STATE_FLAG = 60;
constexpr ID STATE_LEVEL = 329;
constexpr ID SUPPLY_LEVEL = 626;
constexpr ID SUPPLY_SWITCH = 364;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The flag as the panel reads it under its name; fails when it is not registered.
double caution(const host::Panel& panel) {
  const auto& named = panel.named_variables();
  const auto found = named.find("caution");
  if (found == named.end()) {
    ADD_FAILURE() << "\"caution\" is not registered";
    return -1;
  }
  return host::Panel::named_value(found->second);
}

// In gauge pixels: the middle of the lens, and the lamp's inputs for "off".
constexpr int LENS_X = 25, LENS_Y = 15;
const std::initializer_list<std::pair<ID, double>> SUPPLY_GOOD = {{SUPPLY_LEVEL, 50}, {SUPPLY_SWITCH, 1}};

}  // namespace

TEST(CorvaneWarningLamp, ElementChainAsDeclared) {
  LoadedGauge g("corvane_warning_lamp");
  EXPECT_STREQ(g.module.header().gauge_name, "corvane_warning_lamp");
  testing_support::expect_element_chain(g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                                                  {ELEMENT_TYPE_ICON, 0x1200, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL}});
  {
    SCOPED_TRACE("the light reads the module's own bindings");
    testing_support::expect_icon_record(g.record<ELEMENT_ICON>(1), 0);
    testing_support::expect_global_bindings(g.module, {STATE_FLAG, STATE_LEVEL, SUPPLY_LEVEL, SUPPLY_SWITCH});
  }
  testing_support::expect_bitmap_extents(g.module, {{0x100, 49, 31}, {0x1200, 49, 31}, {0x1201, 49, 31}});
  const host::Bitmap& empty = *g.module.bitmap(0x100);
  for (std::uint32_t p : empty.pixels) ASSERT_EQ(p, 0u) << "the background is all transparent";
}

TEST(CorvaneWarningLamp, LitFromItsFourValues) {
  struct Case {
    const char* what;
    double flag, level, supply, supply_switch;
    int lit;
  };
  const Case cases[] = {
      {"supply switched off", 0, 0, 50, 0, 1},
      {"switched off, everything else good", 1, 20000, 100, 0, 1},
      {"weak supply", 0, 0, 4.9, 1, 1},
      {"supply at 5", 0, 0, 5, 1, 0},
      {"negative supply", 0, 0, -1, 1, 1},
      {"high level with good supply", 1, 11000.5, 70.5, 1, 1},
      {"level exactly 11000", 1, 11000, 70.5, 1, 0},
      {"supply exactly 70", 1, 11000.5, 70, 1, 0},
      {"high level but supply only 50", 1, 12000, 50, 1, 0},
      {"high level with the flag at 0", 0, 12000, 100, 1, 0},
      {"flag at 0.5", 0.5, 12000, 100, 1, 0},
      {"flag not a number", NaN, 12000, 100, 1, 0},
      {"level not a number", 1, NaN, 100, 1, 0},
      {"supply not a number", 1, 12000, NaN, 1, 0},
      {"switch not a number", 0, 0, 50, NaN, 0},
      {"supply not a number, switch off", 0, 0, NaN, 0, 1},
  };
  LoadedGauge g("corvane_warning_lamp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.cycle_with({{STATE_FLAG, c.flag}, {STATE_LEVEL, c.level}, {SUPPLY_LEVEL, c.supply}, {SUPPLY_SWITCH, c.supply_switch}});
    EXPECT_EQ(g.element(1).values[0], c.lit);
    EXPECT_EQ(g.element(1).resource_drawn, 0x1200u + c.lit);
    EXPECT_EQ(g.element(1).element->image_flags, 0x4087u);
  }
}

// The lamp reads what the last pre-update fetched, not the panel directly:
// 0 everywhere (switch off, lit) before the first, then held until the next.
TEST(CorvaneWarningLamp, ReadsTheBindingsOfTheLastPreUpdate) {
  LoadedGauge g("corvane_warning_lamp");
  g.panel.set_token(SUPPLY_LEVEL, 50);
  g.panel.set_token(SUPPLY_SWITCH, 1);
  g.instance.update_pass();
  EXPECT_EQ(g.element(1).image, 1);
  g.instance.cycle();
  EXPECT_EQ(g.element(1).image, 0);
  g.panel.set_token(SUPPLY_SWITCH, 0);
  g.instance.update_pass();
  EXPECT_EQ(g.element(1).image, 0);
}

TEST(CorvaneWarningLamp, MouseAreaListAsStored) {
  LoadedGauge g("corvane_warning_lamp");
  testing_support::expect_mouse_list(g.module, "Master Caution Light", {{{5, 3, 40, 24}, CURSOR_HAND, MOUSE_CLICK}});
}

// A click on the lens flips the flag and nothing else: no key event, and the
// light shows what its values say.
TEST(CorvaneWarningLamp, ClickOnTheLensFlipsCautionOnly) {
  struct Case {
    int x, y;
    bool flips;
  };
  const Case cases[] = {{5, 3, true},  {44, 26, true},  {LENS_X, LENS_Y, true}, {4, 15, false},
                        {45, 15, false}, {25, 2, false}, {25, 27, false},       {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "click at " << c.x << "," << c.y);
    LoadedGauge g("corvane_warning_lamp");
    g.cycle_with(SUPPLY_GOOD);
    ASSERT_EQ(caution(g.panel), 0);
    g.instance.click(c.x, c.y);
    EXPECT_EQ(caution(g.panel), c.flips ? 1 : 0);
    g.instance.click(c.x, c.y);
    EXPECT_EQ(caution(g.panel), 0) << "two clicks leave it where it was";
    g.instance.click(c.x, c.y);
    g.instance.cycle();
    EXPECT_EQ(caution(g.panel), c.flips ? 1 : 0) << "only the first draw clears it";
    EXPECT_EQ(g.element(1).image, 0);
    EXPECT_TRUE(g.events().empty());
  }
  // Lit stays lit whatever the flag.
  LoadedGauge g("corvane_warning_lamp");
  g.cycle_with({{SUPPLY_SWITCH, 0}});
  g.instance.click(LENS_X, LENS_Y);
  g.instance.cycle();
  EXPECT_EQ(g.element(1).image, 1);
}

// The flag and the sound library share one log: the panel's registration
// and withdrawal of the name are written to the sound double's log file, so
// their order against the library's load, termination and unload shows.
class CorvaneWarningLampLifecycle : public testing_support::SoundDoubleTest {
 protected:
  void TearDown() override {
    SoundDoubleTest::TearDown();
    logged_panel = nullptr;
  }
  static void FSAPI logged_register(void* var, SINT32 type, const char* name) {
    note(std::string("register ") + name + " type " + std::to_string(type));
    logged_panel->register_var(var, type, name);
  }
  static void FSAPI logged_unregister(const char* name) {
    note(std::string("unregister ") + name);
    logged_panel->unregister_var(name);
  }
  static void log_services_of(host::Panel& panel) {
    logged_panel = &panel;
    panel.services()->register_var_by_name = logged_register;
    panel.services()->unregister_var_by_name = logged_unregister;
  }

  static inline host::Panel* logged_panel = nullptr;
};

TEST_F(CorvaneWarningLampLifecycle, RegisteredAtInstallClearedAtFirstDrawWithdrawnAfterTheSoundLibrary) {
  host::Panel panel;
  log_services_of(panel);
  host::GaugeModule module(testing_support::module_path("corvane_warning_lamp"), panel);
  {
    host::GaugeInstance instance(module);
    ASSERT_EQ(panel.named_variables().count("caution"), 1u);
    EXPECT_EQ(panel.named_variables().at("caution").type, 19);
    EXPECT_EQ(caution(panel), 0);

    instance.click(LENS_X, LENS_Y);
    EXPECT_EQ(caution(panel), 1);
    instance.cycle();
    EXPECT_EQ(caution(panel), 0) << "a click before the first draw is undone";
    instance.click(LENS_X, LENS_Y);
    instance.cycle();
    EXPECT_EQ(caution(panel), 1);
    EXPECT_EQ(panel.named_variables().count("caution"), 1u);

    instance.kill();
    EXPECT_EQ(panel.named_variables().count("caution"), 0u);
  }
  EXPECT_EQ(log(), "register caution type 19\nload\nTerminateSounds\nunload\nunregister caution\n");
}

// The flag and the first draw belong to the module: a second instance's
// first draw clears nothing.
TEST_F(CorvaneWarningLampLifecycle, SharedByEveryInstanceOfTheModule) {
  host::Panel panel;
  host::GaugeModule module(testing_support::module_path("corvane_warning_lamp"), panel);
  host::GaugeInstance first(module);
  first.cycle();
  first.click(LENS_X, LENS_Y);
  host::GaugeInstance second(module);
  second.cycle();
  EXPECT_EQ(caution(panel), 1);
  second.click(LENS_X, LENS_Y);
  EXPECT_EQ(caution(panel), 0);
  second.kill();
  first.kill();
  EXPECT_TRUE(panel.named_variables().empty());
}

TEST(CorvaneWarningLamp, DrawsAsRecordedWhenLit) {
  testing_support::expect_drawing_matches_golden("corvane_warning_lamp", {{SUPPLY_LEVEL, 4.9}, {SUPPLY_SWITCH, 1}},
                                                 "corvane_warning_lamp_lit.png", {.width = 98, .height = 62});
}

// What a designer sees in the probe: "caution" among the named variables while
// the gauge lives, its registration and withdrawal in the host-call log either
// side of the sound library's release, and gone after pre-kill.
TEST(CorvaneWarningLamp, ProbeShowsCautionRegisteredAndWithdrawnInOrder) {
  const std::string sound = std::string(SOUND_DOUBLE);
  const nlohmann::json living = testing_support::probe("corvane_warning_lamp", {"--sound-library", sound});
  EXPECT_EQ(living["named_variables"], nlohmann::json({{"caution", 0}}));

  const nlohmann::json killed =
      testing_support::probe("corvane_warning_lamp", {"--sound-library", sound, "--update", "1", "--kill"});
  EXPECT_EQ(killed["named_variables"], nlohmann::json::object());
  std::vector<std::string> order;
  for (const nlohmann::json& call : killed["host_calls"]) {
    if (call.contains("sound")) order.push_back("sound " + call["sound"].get<std::string>());
    else if (call["call"] != "lookup_var") order.push_back(call["call"].get<std::string>());
  }
  const std::vector<std::string> expected = {"register_var_by_name", "sound load", "sound TerminateSounds",
                                             "sound unload", "unregister_var_by_name"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(killed["host_calls"].front(), nlohmann::json({{"call", "register_var_by_name"}, {"name", "caution"}, {"type", 19}}));
  EXPECT_EQ(killed["host_calls"].back(), nlohmann::json({{"call", "unregister_var_by_name"}, {"name", "caution"}}));
}
