// gauge-host check: each mistake in a gauge's declarations flagged by its own
// line, the real gauges passing, and the host's load refusing a mouse-area
// list it would otherwise read past.
#include <filesystem>
#include <sstream>

#include "gauge_test_support.h"

using testing_support::expect_refused;
using testing_support::module_path;
using testing_support::run_host;

namespace {

// The variant is the middle of the file name: "far_pivot" gives bad_far_pivot.gau in
// BAD_MODULE_DIR. The undamaged fixture goes through here too, as "good".
std::string bad_module(const std::string& variant) { return std::string(BAD_MODULE_DIR) + "/bad_" + variant + ".gau"; }

// getline drops the newline and yields nothing after a final one, so "a\n" counts as one line and
// empty output as none. The tests rely on this to count findings.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ModuleCheck, EachMistakeFlaggedByItsOwnLine) {
  struct Case {
    std::string variant;
    int status;
    // Compared as a prefix, so the printed line may go on after this text.
    std::string line;  // the one line, after the module's path
  };
  const Case cases[] = {
      {"wrong_gauge_name", 1, "error: gauge name \"some_other_gauge\" is not the module file's name"},
      {"one_entry_table", 1, "element 2: error: calibration table of 1 entry, not 2 to 16"},
      {"repeated_table_value", 1, "element 2: error: calibration table gives the value 0 twice"},
      {"area_outside", 1, "mouse area 3: error: box (400, 400, 20 × 20) lies wholly outside the gauge's (0, 0, 2 × 2)"},
      {"negative_box", 1, "mouse area 3: error: box (0, 0, -5 × 2) has no size"},
      {"no_mouse_flags", 1, "mouse area 3: error: takes no mouse event"},
      {"two_tooltips", 1,
       "mouse area 3: error: a tooltip entry where the list's order wants an area or the end of parent"},
      {"no_list_ends", 1, "error: mouse-area list ends at entry 4 without its end-of-parent entry"},
      {"missing_bitmap", 1, "error: element 1 needs bitmap resource 256"},
      {"broken_second_image", 1, "error: element 2 (icon): bitmap resource 513: bitmap data cut short"},
      // Warnings print, and leave the exit status 0.
      {"far_pivot", 0, "element 2: warning: pivot (1000, 0) lies farther outside its 2 × 2 bitmap"},
      {"unknown_token", 0, "element 2: warning: reads token 999999, which the aircraft model does not know"},
      {"unknown_event", 0, "mouse area 3: warning: sends key event 12345, which the aircraft model does not know"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    const std::string path = bad_module(c.variant);
    const auto run = run_host({"check", path});
    EXPECT_EQ(run.status, c.status) << run.err;
    // Findings belong on standard output, even when the exit status is 1; standard error has to
    // stay empty.
    EXPECT_EQ(run.err, "");
    const auto lines = lines_of(run.out);
    // An ASSERT, since lines[0] is read next and would not exist for empty output. It also holds
    // each fixture to a single finding, so one mistake may not set off a second message.
    ASSERT_EQ(lines.size(), 1u) << run.out;
    // rfind with position 0 can match only at the start of the line, which makes this a
    // starts-with test.
    EXPECT_EQ(lines[0].rfind(path + ": " + c.line, 0), 0u) << lines[0];
  }
  // The fixture the mistakes are made in checks clean.
  const auto good = run_host({"check", bad_module("good")});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, "");
}

TEST(ModuleCheck, EveryGaugePassesWithoutAnError) {
  std::vector<std::string> args{"check"};
  for (const auto& entry : std::filesystem::directory_iterator(GAUGE_DIR))
    if (entry.path().extension() == ".gau") args.push_back(entry.path().string());
  // args already holds "check", so 30 entries mean 29 modules. Without this floor, an empty folder
  // could let the test pass with nothing checked.
  ASSERT_GE(args.size(), 30u) << "the 29 gauges at least";
  const auto run = run_host(args);
  EXPECT_EQ(run.status, 0) << run.out;
  // Exit status 0 still allows warnings, so output need not be empty; only lines marked as errors
  // fail here.
  for (const std::string& line : lines_of(run.out)) EXPECT_EQ(line.find(": error: "), std::string::npos) << line;
}

// The unreadable file's status 2 wins over the 1 that negative_box gives alone, and that module's
// one finding is still printed. The sound module adds no line.
TEST(ModuleCheck, AFileThatCannotBeReadAndAnErrorTogether) {
  const std::string missing = std::string(TEST_BINARY_DIR) + "/no_such.gau";
  const auto run = run_host({"check", bad_module("negative_box"), missing, module_path("talvo_starter")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(missing + ": no such module file"), std::string::npos) << run.err;
  EXPECT_EQ(lines_of(run.out).size(), 1u) << run.out;
}

// The same fixture gets status 1 from check above; here probe has to turn it down with the same
// wording.
TEST(ModuleCheck, TheHostRefusesAMouseListWithoutItsEnds) {
  expect_refused({"probe", bad_module("no_list_ends")}, bad_module("no_list_ends"),
                 "mouse-area list ends at entry 4 without its end-of-parent entry");
}
