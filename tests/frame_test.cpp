// The frame's behaviour, seen in real modules: service codes, the outside
// sound library, shared module state and the standard callback shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "gauge_frame.h"
#include "gauge_test_support.h"
#include "host_error.h"
#include "platform_library.h"

using testing_support::LoadedGauge;
using testing_support::module_path;

// The standard shapes are built here on records of the test's own.
GAUGEHDR frame_gauge_header{};

namespace {

// The sound checks run over both modules, since each carries its own copy of the frame's state and
// its own library reference.
const char* const BOTH_GAUGES[] = {"brisa_exhaust_temp", "talvo_starter"};

// Points "GaugeSound" at the test double, or at nothing, and reads its log.
class SoundLibrary : public testing_support::SoundDoubleTest {};

}  // namespace

TEST_F(SoundLibrary, LoadedAtInstallTerminatedAndReleasedAtKill) {
  for (const char* gauge : BOTH_GAUGES) {
    SCOPED_TRACE(gauge);
    clear_log();
    {
      LoadedGauge g(gauge);
      EXPECT_TRUE(sound_loaded());
      g.instance.cycle();
      g.instance.cycle();
      g.instance.kill();
      EXPECT_FALSE(sound_loaded());
      EXPECT_EQ(g.module.frame_state()->sound_references, 0);
    }
    EXPECT_EQ(log(), "load\nTerminateSounds\nunload\n");
  }
}

TEST_F(SoundLibrary, AbsentLibraryLeavesEverythingWorking) {
  use_missing_library();
  for (const char* gauge : BOTH_GAUGES) {
    LoadedGauge g(gauge);
    // By the scale 1.8 × (°C + 273), 1440 is 527 °C, an ordinary reading. The click and the kill
    // then follow with no library to call.
    g.panel.set_token(567, 1440);
    g.instance.cycle();
    g.instance.click(40, 40);
    g.instance.kill();
    EXPECT_EQ(g.module.frame_state()->sound_library, nullptr);
    EXPECT_EQ(g.module.frame_state()->sound_references, 0);
  }
  EXPECT_EQ(log(), "");
}

// The same instance is updated again after its kill. That update takes the library anew, so the
// second kill has a reference to give back and the log holds two full rounds.
TEST_F(SoundLibrary, ReloadedAtPreUpdateAfterAnEarlierRelease) {
  LoadedGauge g("brisa_exhaust_temp");
  g.instance.kill();
  EXPECT_FALSE(sound_loaded());
  g.instance.cycle();
  EXPECT_TRUE(sound_loaded());
  g.instance.kill();
  EXPECT_EQ(log(), "load\nTerminateSounds\nunload\nload\nTerminateSounds\nunload\n");
}

// Two instances of one gauge, and the host holding the library as another
// module would: each kill terminates the sounds, but the module gives back
// only the one reference it took, so the holder's library stays loaded.
TEST_F(SoundLibrary, TwoInstancesReleaseOnlyWhatTheModuleTook) {
  // Taken before the module loads, so the module's own load only raises the count and the log
  // shows a single "load".
  platform::Library holder = platform::load_library("GaugeSound");
  ASSERT_NE(holder, nullptr);
  {
    host::Panel panel;
    host::GaugeModule module(module_path("talvo_starter"), panel);
    host::GaugeInstance first(module);
    host::GaugeInstance second(module);
    // Two instances, yet one reference: it is counted for the module, not for each gauge.
    EXPECT_EQ(module.frame_state()->sound_references, 1);
    first.cycle();
    second.cycle();
    first.kill();
    second.kill();
    EXPECT_TRUE(sound_loaded());
    EXPECT_EQ(module.frame_state()->sound_references, 0);
  }
  EXPECT_TRUE(sound_loaded());
  // Still usable: the holder's reference is intact.
  EXPECT_NE(platform::library_symbol(holder, "TerminateSounds"), nullptr);
  // The last reference goes here, and only now may "unload" reach the log, after one
  // TerminateSounds for each of the two kills.
  platform::release_library(holder);
  EXPECT_FALSE(sound_loaded());
  EXPECT_EQ(log(), "load\nTerminateSounds\nTerminateSounds\nunload\n");
}

// Missing when the gauge starts, the library is found at the first
// pre-update after it appears, and then bound, terminated and released as usual.
TEST_F(SoundLibrary, FoundWhenItAppearsMidRun) {
  const std::filesystem::path folder =
      std::filesystem::path(TEST_BINARY_DIR) / ("sound_appearing_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path place = folder / "libGaugeSound.so";
  setenv(platform::SOUND_LIBRARY_VARIABLE, place.c_str(), 1);
  {
    LoadedGauge g("brisa_exhaust_temp");
    g.instance.cycle();
    g.instance.cycle();
    EXPECT_EQ(g.module.frame_state()->sound_library, nullptr);
    std::filesystem::copy_file(SOUND_DOUBLE, place);
    g.instance.cycle();
    EXPECT_NE(g.module.frame_state()->sound_library, nullptr);
    EXPECT_EQ(g.module.frame_state()->sound_references, 1);
    g.instance.kill();
    EXPECT_FALSE(sound_loaded());
  }
  EXPECT_EQ(log(), "load\nTerminateSounds\nunload\n");
  std::filesystem::remove_all(folder);
}

// Unless a test names another file, the sound library's one place is beside
// the running program.
TEST(SoundLibraryPlace, BesideTheRunningProgram) {
  unsetenv(platform::SOUND_LIBRARY_VARIABLE);
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(platform::library_file(platform::SOUND_LIBRARY), (program.parent_path() / "libGaugeSound.so").string());
  EXPECT_STREQ(platform::library_file("elsewhere/lib.so"), "elsewhere/lib.so");
}

// With no other holder the module's single reference is the last one, so the library is gone after
// both kills although the module itself is still loaded.
TEST_F(SoundLibrary, TwoInstancesWithoutAHolderUnloadAtTheLastKill) {
  host::Panel panel;
  host::GaugeModule module(module_path("brisa_exhaust_temp"), panel);
  host::GaugeInstance first(module);
  host::GaugeInstance second(module);
  first.kill();
  second.kill();
  EXPECT_FALSE(sound_loaded());
  EXPECT_EQ(module.frame_state()->sound_references, 0);
}

// Each run logs the sound library's calls to a file of its own, shows them
// among the gauge's calls and says whether the library is loaded at the end;
// the log this test's own process names gets none of them.
TEST_F(SoundLibrary, ProbeReportsTheLibraryState) {
  struct Case {
    std::vector<std::string> steps;
    bool loaded;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{"--sound-library", SOUND_DOUBLE}, true, {"load"}},
      {{"--sound-library", SOUND_DOUBLE, "--update", "--kill"}, false, {"load", "TerminateSounds", "unload"}},
      // The host loaded the library before the log was made, and still holds it.
      {{"--instances", "2", "--sound-library", SOUND_DOUBLE, "--sound-holder", "--update", "--kill"},
       true,
       {"TerminateSounds", "TerminateSounds"}},
  };
  for (const Case& c : cases) {
    const nlohmann::json document = testing_support::probe(module_path("talvo_starter"), c.steps);
    std::vector<std::string> calls;
    for (const nlohmann::json& call : document["host_calls"])
      if (call.contains("sound")) calls.push_back(call["sound"]);
    EXPECT_EQ(document["sound"]["loaded"], c.loaded) << c.steps.size() << " steps";
    EXPECT_EQ(calls, c.calls) << c.steps.size() << " steps";
  }
  EXPECT_EQ(log(), "");
}

TEST_F(SoundLibrary, IgnoredServiceCodesDoNothing) {
  use_missing_library();
  for (const char* gauge : BOTH_GAUGES) {
    SCOPED_TRACE(gauge);
    host::Panel panel;
    host::GaugeModule module(module_path(gauge), panel);
    use_double();
    host::GaugeInstance instance(module);  // the library is found now
    // A copy, not a reference, so that a change made by one of the codes shows in the comparison
    // below.
    const FRAME_STATE before = *module.frame_state();
    const FLAGS32 flags = module.elements()[1]->image_flags;
    // The list leaves out 4, 6, 10 and 12; 100 and -1 stand for codes beyond the usual run.
    for (SINT32 code : {0, 1, 2, 3, 5, 7, 8, 9, 11, 13, 14, 15, 100, -1}) instance.service(code);
    EXPECT_EQ(module.frame_state()->first_draw_flag, before.first_draw_flag);
    EXPECT_EQ(module.frame_state()->sound_references, before.sound_references);
    EXPECT_EQ(module.elements()[1]->image_flags, flags);
    EXPECT_TRUE(panel.key_events().empty());
    EXPECT_TRUE(panel.named_variables().empty());
    instance.kill();
  }
}

// The inner scope destroys the instances and then the module before the same file is loaded again.
// Without that the second load could find the old state still in memory.
TEST(ModuleState, SharedByInstancesAndResetOnlyByUnloading) {
  {
    host::Panel panel;
    host::GaugeModule module(module_path("talvo_starter"), panel);
    host::GaugeInstance first(module);
    host::GaugeInstance second(module);
    EXPECT_EQ(module.frame_state()->first_draw_flag, 0u);
    first.cycle();
    EXPECT_EQ(module.frame_state()->first_draw_flag, 1u);  // seen by the second too: one module state
    first.kill();
    host::GaugeInstance third(module);  // created anew without an unload
    third.cycle();
    EXPECT_EQ(module.frame_state()->first_draw_flag, 1u);
    // The starter's icon is one record: both instances light the same flags.
    second.cycle();
    EXPECT_EQ(module.elements()[1]->image_flags, 0x87u);
  }
  host::Panel panel;
  host::GaugeModule reloaded(module_path("talvo_starter"), panel);
  EXPECT_EQ(reloaded.frame_state()->first_draw_flag, 0u);
  EXPECT_EQ(reloaded.elements()[1]->image_flags, 0x83u);
}

// The panel services carry no context pointer, so a second live panel would
// take the calls of the first one's modules: it is refused, the first keeps
// them, and once the first is gone a new panel takes over.
TEST(HostPanel, OneLiveAtATime) {
  {
    host::Panel first;
    try {
      host::Panel second;
      ADD_FAILURE() << "a second panel was made while one is live";
    } catch (const host::HostError& e) {
      EXPECT_STREQ(e.what(),
                   "a second panel while one is live: the panel services carry no context, so they serve one panel");
    }
    first.services()->trigger_key_event(65580, 0);
    EXPECT_EQ(first.key_events().size(), 1u);
  }
  host::Panel after;
  after.services()->trigger_key_event(65580, 0);
  EXPECT_EQ(after.key_events().size(), 1u);
}

// ------------------------------------------------------------------ callback shapes

namespace {

const double NaN = std::nan("");

// Built afresh for each value, so a flag lit by an earlier call cannot make a later check pass.
// The value is written straight into the record, with no panel needed.
ELEMENT_NEEDLE needle_with(double value) {
  ELEMENT_NEEDLE needle = frame::needle({.bitmap = 1, .position = {0, 0}, .pivot = {0, 0}, .callback = nullptr, .scale = {}});
  needle.source_var.value = value;
  return needle;
}

}  // namespace

// 0x87 is 0x83 with bit 0x04 added, the mark of a lit element. 1e300 must come back whole, so the
// value may not pass through single precision here.
TEST(CallbackShapes, PassThroughLightsAndReturnsTheBoundValue) {
  for (double v : {0.0, -3.5, 1e300, NaN}) {
    ELEMENT_NEEDLE needle = needle_with(v);
    const double result = frame::pass_through(&needle);
    EXPECT_TRUE(std::isnan(v) ? std::isnan(result) : result == v);
    EXPECT_EQ(needle.header.image_flags, 0x87u);
  }
  ELEMENT_ICON icon = frame::icon({.bitmap = 1, .position = {0, 0}, .callback = nullptr});
  EXPECT_EQ(frame::unlit_pass_through(&icon), 0.0);
  icon.source_var.value = NaN;
  EXPECT_TRUE(std::isnan(frame::unlit_pass_through(&icon)));
  EXPECT_EQ(icon.header.image_flags, 0x83u);
}

TEST(CallbackShapes, LimitHoldsInclusiveBoundsAndPassesNaN) {
  struct Case {
    double in, out;
  };
  for (const Case& c : {Case{2376, 2376}, {5000, 2376}, {-1, 0}, {0, 0}, {1000, 1000}}) {
    ELEMENT_NEEDLE needle = needle_with(c.in);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // template's list.
    EXPECT_EQ((frame::limit<0.0, 2376.0>(&needle)), c.out) << c.in;
    EXPECT_EQ(needle.header.image_flags, 0x87u);
  }
  ELEMENT_NEEDLE nan_needle = needle_with(NaN);
  EXPECT_TRUE(std::isnan(frame::limit<0.0, 2376.0>(&nan_needle)));
  // With a factor: 128 × 700 in 1/128 knots is held at 650.
  ELEMENT_NEEDLE scaled = needle_with(128 * 700);
  EXPECT_EQ((frame::limit<0.0, 650.0, 0.0078125>(&scaled)), 650.0);
  scaled.source_var.value = 12800;
  // The bounds apply after the factor: 12800 is far above 650, but 12800 / 128 = 100 lies within
  // them.
  EXPECT_EQ((frame::limit<0.0, 650.0, 0.0078125>(&scaled)), 100.0);
}

TEST(CallbackShapes, FormattedTextPrintsThroughSinglePrecision) {
  struct Case {
    double value;
    std::string text;
  };
  char buffer[64];
  // Each format makes a different function, hence the generic parameter. The text goes to the
  // buffer, and the callback's own result is 0.
  auto print = [&buffer](auto callback, double value) {
    ELEMENT_STRING text = frame::string({.position = {0, 0}, .box = {10, 10}, .callback = nullptr, .color = 0,
                                         .font = "Courier New", .weight = 600});
    text.string = buffer;
    text.string_capacity = sizeof buffer;
    text.source_var[0].value = value;
    EXPECT_EQ(callback(&text), 0.0);
    EXPECT_EQ(text.header.image_flags, 0x87u);
    return std::string(buffer);
  };
  for (const Case& c : {Case{7, "007"}, {359.6, "360"}, {-12.3, "-12"}}) EXPECT_EQ(print(frame::formatted_text<"%03.0f">, c.value), c.text);
  // The width counts the sign: -12.3 rounds to -12 and is filled to five characters as "-0012".
  for (const Case& c : {Case{123.4, "00123"}, {-12.3, "-0012"}, {-50, "-0050"}}) EXPECT_EQ(print(frame::formatted_text<"%05.0f">, c.value), c.text);
  EXPECT_EQ(print(frame::formatted_text<"%.2f">, 29.92), "29.92");
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, NaN), "nan");
  // Beyond single precision's range the value becomes an infinity of its sign.
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, 1e300), "inf");
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, -1e300), "-inf");
  // Single-precision numbers lie 2^104, about 2e31, apart here, so 3.4e38 becomes its nearest
  // neighbour, some 4.8e30 lower, and the digits show it.
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, 3.4e38), "339999995214436424907732413799364296704");
  // Just past the largest single-precision number the value rounds back to
  // it, as the processor's conversion does, up to half a step beyond it.
  const std::string largest = "340282346638528859811704183484516925440";
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, 3.4028235e38), largest);
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, -std::nextafter(0x1.ffffffp127, 0.0)), "-" + largest);
  // Exactly half a step past the largest number, the tie rounds away to infinity; the double just
  // below it, used above, still rounds back.
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, 0x1.ffffffp127), "inf");
  EXPECT_EQ(print(frame::formatted_text<"%.0f">, -0x1.ffffffp127), "-inf");
}

TEST(CallbackShapes, FormattedTextIsCutAtTheBufferCapacity) {
  char buffer[8];
  // Filled with a known letter so that a write past the capacity would show.
  std::memset(buffer, 'x', sizeof buffer);
  ELEMENT_STRING text = frame::string({.position = {0, 0}, .box = {10, 10}, .callback = nullptr, .color = 0,
                                       .font = "Courier New", .weight = 100});
  text.string = buffer;
  volatile UINT32 capacity = 5;  // as the panel sets it, unknown to the compiler
  text.string_capacity = capacity;
  // Below 2^24, so single precision holds it exactly and the cut is the only change to its digits.
  text.source_var[0].value = 1234567;
  frame::formatted_text<"%.0f">(&text);
  // A capacity of 5 leaves room for four digits and the closing zero; the byte after them must
  // keep its 'x'.
  EXPECT_STREQ(buffer, "1234");
  EXPECT_EQ(buffer[5], 'x');
}
