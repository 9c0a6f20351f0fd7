// What the probe document shows beyond the update pass: the module's
// declarations, its global bindings, every call it makes into the panel in
// order, and the steps that reach the lifecycle directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "gauge_test_support.h"

using nlohmann::json;
using testing_support::expect_includes;
using testing_support::probe;

namespace {

// The result ends in .gau and names a module in the test gauge directory; tests of the real gauges
// pass probe a bare name instead.
std::string fixture(const std::string& name) { return std::string(TEST_GAUGE_DIR) + "/" + name + ".gau"; }

// The value is what the panel answered: 7 after --set 21=7, and 0 for a token no step has set. The
// entry must be whole, since some tests compare the log by equality.
json lookup(ID token, double value) { return {{"call", "lookup_var"}, {"token", token}, {"value", value}}; }
// The value is unsigned here, so this suits only values that read the same signed. A negative one
// is logged signed, with its word beside it, as in the drag tests below.
json key_event(ID event, UINT32 value) { return {{"call", "trigger_key_event"}, {"event", event}, {"value", value}}; }
// Logged once for each instance installed, so two instances give two of these before anything else
// happens.
const json REGISTER = {{"call", "register_var_by_name"}, {"name", "fixture_published"}, {"type", TYPE_SINT32}};
const json UNREGISTER = {{"call", "unregister_var_by_name"}, {"name", "fixture_published"}};
// Lines from the sound library carry the key "sound" and no "call", yet stand in the same list as
// the panel's calls, which is what lets a test check the order between the two.
json sound(const char* line) { return {{"sound", line}}; }

}  // namespace

TEST(ProbeDocument, CarriesItsSchema) { EXPECT_EQ(probe("talvo_starter")["schema"], 2); }

// Install, a refresh, a drag made of press, moves and release, a click and
// the kill: each call in the order the module made it, the sound library's
// among them.
TEST(ProbeDocument, GlobalBindingsAndEveryHostCallInOrder) {
  // The drag area sends x minus 10, so the press at 12 gives 2 and the move to 25 gives 15. The
  // move to 28 comes after the release and sends nothing. The click at 1,1 falls on the other
  // area, whose event is 65600 with value 0.
  const json document = probe(fixture("fixture_host_calls"),
                              {"--sound-library", SOUND_DOUBLE, "--set", "20=5", "--set", "21=7", "--update", "--press",
                               "12,12", "--move", "25,12", "--release", "--move", "28,12", "--click", "1,1", "--kill"});
  // The globals stand in the module's own order, 21 before 20, though the steps set 20 first. No
  // named variable is left, because the kill has unregistered the only one.
  expect_includes(document, {{"globals", {{{"token", 21}, {"value", 7}}, {{"token", 20}, {"value", 5}}}},
                             {"host_calls",
                              {REGISTER, sound("load"), lookup(21, 7), lookup(20, 5), key_event(65700, 2),
                               key_event(65700, 15), key_event(65600, 0), sound("TerminateSounds"), sound("unload"),
                               UNREGISTER}},
                             {"host_calls_omitted", 0},
                             {"named_variables", json::object()}});
}

TEST(ProbeDocument, WithoutTheSoundLibraryOnlyThePanelsCalls) {
  // Each of the two updates looks up both globals once, and they read 0 as nothing was set.
  // Without a kill the published variable is still registered when the document is written.
  const json document = probe(fixture("fixture_host_calls"), {"--update", "2"});
  expect_includes(document, {{"host_calls", {REGISTER, lookup(21, 0), lookup(20, 0), lookup(21, 0), lookup(20, 0)}},
                             {"named_variables", {{"fixture_published", 1}}}});
}

TEST(ProbeDocument, DeclarationsOfEveryKind) {
  // Declarations are there before any update has run, so --no-cycle is enough to read them.
  const json strings = probe(fixture("fixture_host_calls"), {"--no-cycle"})["elements"];
  // The string reports three token places and three colours, with 0 in those it does not use,
  // whereas the icon below lists its one token alone.
  expect_includes(strings[1], {{"kind", "string"},
                               {"tokens", {22, 0, 0}},
                               {"box", {26, 10}},
                               {"colours", {0x0080FF, 0, 0}},
                               {"font", {{"face", "Courier New"}, {"weight", 600}, {"charset", 1}, {"size", 0}}},
                               {"text_flags", 0x4240},
                               {"buffer_capacity", host::TEXT_BUFFER_SIZE}});

  const json icons = probe(fixture("fixture_hidden_icon"))["elements"];
  expect_includes(icons[1], {{"kind", "icon"}, {"tokens", {30}}, {"switch_type", 3}, {"images", 2}});

  const json sprite = probe(fixture("fixture_sprite_window"))["elements"][1];
  // Asserted, not expected, so that a different element in this place stops the test before the
  // fields of a sprite are read from it.
  ASSERT_EQ(sprite["kind"], "sprite");
  expect_includes(sprite, {{"texture_scale", {1, 1}}});
  EXPECT_EQ(sprite["tokens"].size(), 3u);
  EXPECT_EQ(sprite["scales"].size(), 3u);

  // Looked up by kind, so the test does not depend on where the slider stands among the horizon's
  // elements. The size is asserted because sliders[0] is read next.
  const auto sliders = testing_support::elements_of_kind(probe("corvane_horizon"), "slider");
  ASSERT_EQ(sliders.size(), 1u);
  EXPECT_EQ(sliders[0]["tokens"].size(), 2u);
  EXPECT_EQ(sliders[0]["scales"].size(), 2u);

  // An element that reads no token still has the field, as an empty list. json::array() is needed
  // to say so, since a bare pair of braces does not make an empty JSON array.
  expect_includes(probe(fixture("fixture_hidden_icon"))["elements"][0], {{"kind", "static_image"}, {"tokens", json::array()}});
}

TEST(ProbeDocument, BitmapResourcesWithSizeAndLanguage) {
  const json bitmaps = probe(fixture("fixture_hidden_icon"))["bitmaps"];
  // The loop below indexes expected by the same i, so a fifth bitmap would read past its end if
  // this did not stop the test.
  ASSERT_EQ(bitmaps.size(), 4u);
  // Resource id and side length: these bitmaps are square, so the one number is checked as both
  // width and height. Entries are matched by position, so the order counts too.
  const std::pair<ID, int> expected[] = {{0x100, 30}, {0x200, 10}, {0x201, 10}, {0x300, 10}};
  for (std::size_t i = 0; i < bitmaps.size(); ++i)
    expect_includes(bitmaps[i], {{"id", expected[i].first},
                                 {"size", {expected[i].second, expected[i].second}},
                                 {"language", RESOURCE_LANGUAGE_EN_US}},
                    "bitmap " + std::to_string(i));
}

// --no-cycle shows the state right after pre-install and pre-initialize;
// --pass an update pass whose pre-update has not refreshed the globals.
TEST(ProbeDocument, StepsThatReachTheLifecycleDirectly) {
  const std::string module = fixture("fixture_host_calls");
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    // Only the fields the case is about; the others in the document are not compared.
    json expected;
  };
  // In the case of a second instance, the update logs the two lookups, the kill unregisters and
  // the install registers again. The count of instances is 2 although one is dead, and first_draw
  // stays true although the new instance has had no cycle.
  const Case cases[] = {
      {"right after install", {"--set", "22=4", "--no-cycle"},
       {{"frame", {{"first_draw", false}}}, {"host_calls", {REGISTER}}, {"globals", {{{"value", 0}}, {{"value", 0}}}}}},
      {"a pass without its pre-update", {"--set", "21=7", "--set", "22=4", "--pass"},
       {{"host_calls", {REGISTER}}, {"globals", {{{"value", 0}}, {{"value", 0}}}}, {"frame", {{"first_draw", false}}}}},
      {"the first pre-draw alone", {"--service", "10", "--no-cycle"}, {{"frame", {{"first_draw", true}}}}},
      {"pre-install again", {"--service", "2", "--no-cycle"}, {{"host_calls", {REGISTER, REGISTER}}}},
      {"a code the frame ignores", {"--service", "99", "--service", "-1", "--no-cycle"},
       {{"host_calls", {REGISTER}}, {"frame", {{"first_draw", false}}}}},
      {"a second instance after a kill", {"--update", "--kill", "--install", "--no-cycle"},
       {{"instances", 2},
        {"host_calls", {REGISTER, lookup(21, 0), lookup(20, 0), UNREGISTER, REGISTER}},
        {"frame", {{"first_draw", true}}}}},
      {"every instance updated", {"--instances", "2", "--update", "all"},
       {{"host_calls", {REGISTER, REGISTER, lookup(21, 0), lookup(20, 0), lookup(21, 0), lookup(20, 0)}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_includes(probe(module, c.steps), c.expected);
  }
  // A pass reads the string's own token, 22, and so shows 4, while the globals in the case above
  // stay 0. With --no-cycle no pass has run and the text is still empty.
  EXPECT_EQ(probe(module, {"--set", "22=4", "--pass"})["elements"][1]["text"], "4");
  EXPECT_EQ(probe(module, {"--set", "22=4", "--no-cycle"})["elements"][1]["text"], "");
}

// After its pre-kill an instance is called no more: a step that would run or
// click it is refused, a second --kill kills only the live ones, and no cycle
// follows a --kill at the end.
TEST(ProbeDocument, AKilledInstanceIsCalledNoMore) {
  const std::string module = fixture("fixture_host_calls");
  // Each of these would call into the current instance. The numbers and points are well formed, so
  // that the kill is the reason for the refusal.
  for (const std::vector<std::string>& step : {std::vector<std::string>{"--update", "2"},
                                               {"--update", "all"},
                                               {"--pass"},
                                               {"--service", "6"},
                                               {"--click", "1,1"},
                                               {"--hold", "1,1,2"},
                                               {"--drag", "12,12"},
                                               {"--press", "12,12"},
                                               {"--move", "12,12"}}) {
    SCOPED_TRACE(step.front());
    std::vector<std::string> args{"probe", module, "--update", "--kill"};
    args.insert(args.end(), step.begin(), step.end());
    // The message names a step by its flag alone, so --update 2 appears as --update; only --update
    // all is named with its argument.
    const std::string named = step.front() == "--update" && step.back() == "all" ? "--update all" : step.front();
    testing_support::expect_refused(args, module, named + ": ");
    EXPECT_NE(testing_support::run_host(args).err.find("killed by --kill"), std::string::npos);
  }
  // Choosing another instance does not help, since --kill ends both of them; the message has to
  // point to --install.
  testing_support::expect_refused({"probe", module, "--instances", "2", "--kill", "--instance", "1", "--update"},
                                  module, "--install makes a new one");
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    // Compared for equality, so one call too many, such as a lookup after the last kill, fails the
    // case.
    json host_calls;
  };
  // In the last case two instances register and both unregister, then a third registers. --update
  // all therefore gives one pair of lookups, not three, and the release with no press before it
  // adds nothing.
  const Case cases[] = {
      {"a kill at the end", {"--update", "--kill"}, {REGISTER, lookup(21, 0), lookup(20, 0), UNREGISTER}},
      {"a kill, a new instance and a kill",
       {"--sound-library", SOUND_DOUBLE, "--kill", "--install", "--kill"},
       {REGISTER, sound("load"), sound("TerminateSounds"), sound("unload"), UNREGISTER, REGISTER, sound("load"),
        sound("TerminateSounds"), sound("unload"), UNREGISTER}},
      {"every live instance updated",
       {"--instances", "2", "--kill", "--install", "--update", "all", "--release"},
       {REGISTER, REGISTER, UNREGISTER, UNREGISTER, REGISTER, lookup(21, 0), lookup(20, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json document = probe(module, c.steps);
    EXPECT_EQ(document["host_calls"], c.host_calls);
  }
}

// A drag area answers a press and every move until the release; a click area
// only the press.
TEST(ProbeDocument, DragAsPressMovesAndRelease) {
  const std::string module = fixture("fixture_host_calls");
  const auto events = [&](const std::vector<std::string>& steps) { return probe(module, steps)["key_events"]; };
  const json drag = {{"event", 65700}};
  // Three events come from the press and two moves. The move to -5,0 lies outside the gauge and
  // still counts, because the drag is held; the one after the release does not.
  EXPECT_EQ(events({"--press", "10,10", "--move", "40,50", "--move", "-5,0", "--release", "--move", "20,20"}).size(), 3u);
  // With x minus 10 as the value, 10 gives 0, 40 gives 30 and 5 gives -5. The word for -5 is
  // 4294967296 - 5 = 4294967291.
  expect_includes(events({"--press", "10,10", "--move", "40,50", "--move", "5,0"}),
                  {{{"event", 65700}, {"value", 0}},
                   {{"event", 65700}, {"value", 30}},
                   {{"event", 65700}, {"value", -5}, {"word", 4294967291u}}});
  expect_includes(events({"--press", "1,1", "--move", "2,2", "--release"}), {{{"event", 65600}, {"value", 0}}});
  // A move with no press before it sends nothing, and the press at 29,0 meets no area that
  // answers.
  EXPECT_TRUE(events({"--move", "12,12", "--press", "29,0"}).empty());
}

// A key event's value is the 32-bit word sent, read signed as the gauges
// mean it, with the word beside it; not-a-number and the infinities are
// told apart, in every value.
TEST(ProbeDocument, SignedEventValuesAndNumbersJsonHasNot) {
  // The word is the value modulo 2 to the 32nd: 4294967296 - 15200 = 4294952096.
  const json reverse = {{"event", 65820}, {"value", -15200}, {"word", 4294952096u}};
  const json lever = probe("brisa_power_lever", {"--drag", "60,318"});
  // json::array makes a list of one; braces alone around a single json value may be taken as a
  // copy of that value.
  EXPECT_EQ(lever["key_events"], json::array({reverse}));
  json call = {{"call", "trigger_key_event"}};
  // The log entry has the same event, value and word as the key_events entry, with the name of the
  // call added.
  call.update(reverse);
  EXPECT_EQ(lever["host_calls"], json::array({call}));
  EXPECT_EQ(probe("brisa_power_lever", {"--drag", "60,66"})["key_events"][0]["value"], 10000);

  // No step asks for an update, yet the lookups are logged, because a run without one makes a
  // cycle of its own at the end. Entry 0 is the registration, so the lookups of 21 and 20 are
  // entries 1 and 2.
  const json odd = probe(fixture("fixture_host_calls"), {"--set", "21=nan", "--set", "20=-inf", "--set", "22=inf"});
  expect_includes(odd, {{"globals", {{{"token", 21}, {"value", "nan"}}, {{"token", 20}, {"value", "-inf"}}}}});
  EXPECT_EQ(odd["host_calls"][1]["value"], "nan");
  EXPECT_EQ(odd["host_calls"][2]["value"], "-inf");
  const json needle = probe("brisa_exhaust_temp", {"--set", "567=inf"});
  bool infinite = false;
  // Searches every element, as the needle's place in the list is not fixed here; one needle that
  // reads inf is enough.
  for (const json& element : needle["elements"])
    if (element["kind"] == "needle" && element["value"] == "inf") infinite = true;
  EXPECT_TRUE(infinite) << needle["elements"].dump();
}

// A step that can show nowhere is run all the same, with a warning on
// standard error: a mouse step outside the gauge, a token nothing reads.
TEST(ProbeDocument, WarnsOfStepsThatShowNowhere) {
  const std::string module = fixture("fixture_host_calls");
  struct Case {
    std::vector<std::string> steps;
    std::string warning;  // "" for none
  };
  // A hold is named by its point without the count. The last case warns of nothing: 22 is read by
  // the string and 21 only as a global, which counts as being read.
  const Case cases[] = {
      {{"--click", "500,5"}, "warning: --click 500,5: outside the gauge, which is "},
      {{"--press", "12,12", "--move", "-5,0", "--release"}, "warning: --move -5,0: outside the gauge"},
      {{"--hold", "3,-1,2"}, "warning: --hold 3,-1: outside the gauge"},
      {{"--set", "999=1"}, "warning: --set 999: no element of the gauge reads that token, so it shows nowhere"},
      {{"--set", "22=1", "--set", "21=1", "--click", "1,1", "--drag", "15,15"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"probe", module};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    SCOPED_TRACE(c.steps.front() + " " + c.steps[1]);
    const auto run = testing_support::run_host(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard output must still parse as JSON, so warnings may go to standard error only.
    EXPECT_FALSE(json::parse(run.out, nullptr, false).is_discarded());
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
      // Counting line ends shows that the faulty step is warned of once and the steps beside it
      // not at all.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

// A long run keeps the first calls and counts the rest.
TEST(ProbeDocument, HostCallLogKeepsItsLimit) {
  // Each update logs two lookups, so half the limit fills the log exactly, and the registration
  // before them makes one too many. This works out only while the limit is even.
  const json document = probe(fixture("fixture_host_calls"), {"--update", std::to_string(host::HOST_CALL_LOG_LIMIT / 2)});
  EXPECT_EQ(document["host_calls"].size(), host::HOST_CALL_LOG_LIMIT);
  EXPECT_EQ(document["host_calls"][0], REGISTER);
  EXPECT_EQ(document["host_calls_omitted"], 1);
}

// The sound library's log is the run's own file in the temporary folder, gone
// at the end whatever the run did with the library: killed, left loaded until
// the process ends, held by the host as well, refused.
TEST(ProbeDocument, LeavesNothingInTheTemporaryFolder) {
  // The process id keeps test processes that run side by side out of each other's folders. Ids are
  // reused, so a folder left by an earlier run is removed first.
  const std::filesystem::path folder =
      std::filesystem::path(TEST_BINARY_DIR) / ("temporary_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const char* given = std::getenv("TMPDIR");
  // Copied before setenv, which may make the pointer from getenv invalid. After this, given is
  // only tested for null.
  const std::string before = given ? given : "";
  // From here to the restoring below, checks are EXPECT and not ASSERT, since an early return
  // would leave the changed TMPDIR to later tests.
  setenv("TMPDIR", folder.c_str(), 1);
  const std::string gauge = fixture("fixture_host_calls");
  const std::vector<std::vector<std::string>> runs = {
      {"--sound-library", SOUND_DOUBLE, "--update", "--kill"},
      {"--sound-library", SOUND_DOUBLE, "--update", "2"},
      {"--sound-library", SOUND_DOUBLE, "--sound-holder", "--instances", "2", "--kill", "--install", "--update"},
      {"--update"},
  };
  for (const auto& steps : runs) {
    std::vector<std::string> args = {"probe", gauge};
    args.insert(args.end(), steps.begin(), steps.end());
    EXPECT_EQ(testing_support::run_host(args).status, 0);
  }
  // The library cannot be loaded, so the run ends with status 2; it too must leave no log behind.
  const std::vector<std::string> refused = {"probe", gauge, "--sound-library", "/nonexistent/libGaugeSound.so",
                                            "--sound-holder"};
  EXPECT_EQ(testing_support::run_host(refused).status, 2);
  // A variable that was not set is removed again, as an empty TMPDIR is not the same as none.
  if (given)
    setenv("TMPDIR", before.c_str(), 1);
  else
    unsetenv("TMPDIR");
  // Collects the names instead of testing for emptiness, so that a failure shows which files were
  // left.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});
  std::filesystem::remove_all(folder);
}
