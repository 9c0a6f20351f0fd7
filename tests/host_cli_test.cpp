// gauge-host refuses what it cannot work with: one line naming the file and
// the problem, exit status 2, nothing on standard output.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "gauge_test_support.h"

using testing_support::module_path;
using testing_support::expect_refused;
using testing_support::run_host;

namespace {

// Runs gauge-host as a separate process, mostly through expect_refused, and judges it by exit
// status, standard output and standard error. Most tests pair a command line with a piece of the
// message it must give, and loop over that table with SCOPED_TRACE telling which case failed. The
// inputs are broken modules made by the build, found under BAD_MODULE_DIR, and files the tests
// write under TEST_BINARY_DIR. Tests that need an empty folder clear it first, so leftovers of an
// earlier run cannot change the result. Later tests cover runs that must succeed: help, tokens
// given by name, probe documents, and the libraries a command opens.
std::string bad_module(const std::string& variant) { return std::string(BAD_MODULE_DIR) + "/bad_" + variant + ".gau"; }

// The stream is a temporary, so the file is written and closed by the end of that statement,
// before the path is handed to gauge-host. Each call overwrites the same file.
std::string text_file() {
  const std::string path = std::string(TEST_BINARY_DIR) + "/not_a_module.gau";
  std::ofstream(path) << "this is a panel configuration, not a module\n";
  return path;
}

}  // namespace

TEST(HostBadInput, ModulesItCannotWorkWith) {
  struct Case {
    std::string file, problem;
  };
  // Each problem is a piece of the expected line, not the whole of it. SOUND_DOUBLE stands for a
  // library that is no gauge, so it gets the same answer as the module built without a Linkage.
  const Case cases[] = {
      {text_file(), "not a gauge module"},
      {std::string(TEST_BINARY_DIR) + "/no_such.gau", "no such module file"},
      {SOUND_DOUBLE, "exports no Linkage"},
      {bad_module("no_linkage"), "exports no Linkage"},
      {bad_module("no_import_table"), "exports no ImportTable"},
      {bad_module("link_version"), "linkage of another version"},
      {bad_module("header_version"), "gauge header of another version"},
      {bad_module("frame_version"), "frame state of version 153, not 256: the module was built with another frame"},
      {bad_module("resources_version"),
       "resource table of version 153, not 256: the module was built against another host"},
      {bad_module("endless_chain"), "element chain does not end"},
      {bad_module("missing_bitmap"), "needs bitmap resource 256"},
      {bad_module("resource_size_lie"), "bitmap resource 512: its stated size of 1048576 bytes runs past the module"},
      {bad_module("table_count_lie"), "element 2 (needle): calibration table of 1000000 entries"},
      {bad_module("broken_second_image"), "element 2 (icon): bitmap resource 513: bitmap data cut short"},
      {bad_module("bad_variable_name"), "register_var_by_name was passed a name that does not end within the module"},
  };
  // The path goes in twice: as the argument, and as the name the error line must carry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    expect_refused({"probe", c.file}, c.file, c.problem);
  }
}

// A copy of a real module cut short, as a half-finished copy is: every
// command refuses it, naming the check that failed, wherever the cut lies.
TEST(HostBadInput, TruncatedModules) {
  const std::string original = module_path("talvo_starter");
  std::ifstream in(original, std::ios::binary);
  // The empty braces make the end-of-stream iterator, so this reads the whole file. A module that
  // could not be opened gives an empty string, which the size check below stops.
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Above 4096 bytes the fixed cuts of up to 1000 really shorten the file, and the copy of the ELF
  // header below stays inside the bytes read.
  ASSERT_GT(bytes.size(), 4096u);
  const std::filesystem::path folder = std::filesystem::path(TEST_BINARY_DIR) / "truncated";
  const std::filesystem::path out = std::filesystem::path(TEST_BINARY_DIR) / "truncated_out";
  // Both folders must start empty: sheet reads every module in the first, and the last check wants
  // nothing in the second.
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(out);
  // Where the loaded part ends: the end of the last loadable segment.
  Elf64_Ehdr header;
  // Copied out rather than cast, since the string's bytes need not be aligned for the header type.
  std::memcpy(&header, bytes.data(), sizeof header);
  std::size_t loaded_end = 0;
  // The program headers stand one after another from e_phoff. With e_phoff 64 and entries of 56
  // bytes, the third starts at 64 + 2 * 56 = 176.
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    // The size in the file counts, not the size in memory, because zero-filled data takes no bytes
    // in the file. A segment at offset 4096 with 512 bytes in the file ends at 4608; the maximum
    // makes the order of segments irrelevant.
    if (segment.p_type == PT_LOAD) loaded_end = std::max<std::size_t>(loaded_end, segment.p_offset + segment.p_filesz);
  }
  ASSERT_LE(loaded_end, bytes.size());
  // The last cut takes a single byte off the last loaded segment. Cuts at loaded_end or later are
  // left out, as they lose only bytes that are never loaded, such as section headers.
  const std::size_t cuts[] = {0, 10, 100, 1000, loaded_end / 3, loaded_end / 2, loaded_end - 1};
  for (const std::size_t cut : cuts) {
    // The same name is used for each cut and the stream truncates it, so sheet finds just one
    // module in the folder.
    const std::string copy = (folder / "talvo_starter.gau").string();
    std::ofstream(copy, std::ios::binary) << bytes.substr(0, cut);
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // An ELF64 header is 64 bytes long: the cuts at 0 and 10 leave no whole header, while 100 and
    // up leave one whose segments run past the end.
    const std::string problem = cut < 64 ? "no ELF header" : "cut short";
    expect_refused({"probe", copy}, copy, problem);
    expect_refused({"render", copy, "--out", (out / "x.png").string()}, copy, problem);
    expect_refused({"bitmaps", copy, out.string()}, copy, problem);
    // sheet is given the folder, so the error line is looked up by the module's file name instead
    // of its path.
    expect_refused({"sheet", folder.string(), "--out", (out / "sheet.png").string()}, "talvo_starter.gau", problem);
  }
  // Checked once after the loop, this covers render, bitmaps and sheet at every cut.
  EXPECT_TRUE(std::filesystem::is_empty(out));
}

// The work one run may ask for is bounded as a whole, not only step by step.
TEST(HostBadInput, RunLimits) {
  const std::string gauge = module_path("talvo_starter");
  std::vector<std::string> long_updates, long_holds, many_steps;
  // One such update stays at the limit of 1000000; ten make 10000000. The holds below work the
  // same way, forty of them making 40000000 repeats.
  for (int i = 0; i < 10; ++i) long_updates.insert(long_updates.end(), {"--update", "1000000"});
  for (int i = 0; i < 40; ++i) long_holds.insert(long_holds.end(), {"--hold", "5,5,1000000"});
  // One step more than the 10000 allowed.
  for (int i = 0; i < 10001; ++i) many_steps.push_back("--pass");
  struct Case {
    std::vector<std::string> steps;
    std::string problem;
  };
  // In the second case the two numbered updates add up to exactly 1000000, which is not over the
  // limit. It is refused only if what --update all runs is counted too.
  const Case cases[] = {
      {long_updates, "more than 1000000 host cycles in all"},
      {{"--instances", "64", "--update", "600000", "--update", "all", "--update", "400000"}, "host cycles in all"},
      {long_holds, "more than 1000000 repeats in all"},
      {many_steps, "more than 10000 steps"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"probe", gauge};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    SCOPED_TRACE(c.problem);
    expect_refused(args, gauge, c.problem);
  }
  // A whole panel's run is bounded the same way.
  const std::string panel_file = std::string(TEST_SOURCE_DIR) + "/../panels/sample.cfg";
  // Two updates of 600000 make 1200000 panel cycles, though each alone is within the limit.
  expect_refused({"panel", panel_file, "--update", "600000", "--update", "600000", "--json"}, panel_file,
                 "more than 1000000 panel cycles in all");
  // 400000 repeats are fewer than the limit, so a repeat must count as more than one panel cycle
  // for this to be refused.
  expect_refused({"panel", panel_file, "--hold", "gauge01:140,80,400000", "--json"}, panel_file, "panel cycles in all");
  // A hold on a repeat area sends an event for the press and each repeat.
  const std::string panel = module_path("corvane_autoflight_panel");
  // The repeats alone are exactly at their own limit of 1000000. With the press, 1000001 events
  // are sent, one too many, so it is the event limit that answers.
  expect_refused({"probe", panel, "--hold", "140,80,1000000"}, panel, "sent more than 1000000 key events");
}

// A module that runs out of memory as it is loaded is named, with what went
// wrong in words, by every command that loads it.
TEST(HostBadInput, OutOfMemoryWhileLoadingAModuleNamesTheModule) {
  const std::string module = bad_module("out_of_memory_at_load");
  const std::filesystem::path folder = std::filesystem::path(TEST_BINARY_DIR) / "out_of_memory_at_load";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // sheet and panel find modules by folder, so this one gets a folder without the other broken
  // variants.
  std::filesystem::copy_file(module, folder / "bad_out_of_memory_at_load.gau");
  const std::string panel = (folder / "panel.cfg").string();
  std::ofstream(panel) << "[Window00]\nsize_mm=200,200\n"
                          "gauge00=bad_out_of_memory_at_load!bad_out_of_memory_at_load,0,0\n";
  const std::string picture = (folder / "sheet.png").string();
  const std::string named = "bad_out_of_memory_at_load.gau: out of memory";
  expect_refused({"probe", module}, module, ": out of memory");
  // Here the folder is the file named, and the module's name must stand in the problem, or nobody
  // could tell which module failed.
  expect_refused({"sheet", folder.string(), "--out", picture}, folder.string(), named);
  EXPECT_FALSE(std::filesystem::exists(picture));
  expect_refused({"panel", panel, "--gauges", folder.string(), "--json"}, panel, "line 3: gauge00: " + named);
  // Port 0 lets the system pick a free port, so tests running side by side cannot collide over
  // one.
  expect_refused({"serve", panel, "--gauges", folder.string(), "--listen", "127.0.0.1:0"}, panel, named);
  // check reports what it finds on standard output, where expect_refused demands silence, so the
  // text is looked for directly.
  const auto checked = run_host({"check", module});
  EXPECT_NE(checked.out.find("error: out of memory"), std::string::npos) << checked.out;
}

// Without this, a fixture that failed for a reason of its own could make the refusals of its
// broken variants mean nothing.
TEST(HostBadInput, TheFixtureItselfIsAGoodModule) {
  const auto run = run_host({"probe", bad_module("good")});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(HostBadInput, MalformedSteps) {
  const std::string gauge = module_path("talvo_starter");
  // A run starts with one instance and --install adds one. So --instance 2 is refused on its own,
  // and --instance 3 is refused after one --install.
  const std::vector<std::vector<std::string>> cases = {
      {"--set", "563"},        {"--set", "x=1"},        {"--set", "563=one"},  {"--set"},
      {"--click", "3"},        {"--click", "3,a"},      {"--hold", "3,1"},     {"--hold", "3,1,-2"},
      {"--drag", "1,2,3"},     {"--update", "many"},    {"--instances", "0"},  {"--wiggle"},
      {"--update", "--instances", "2"},                 {"--instance", "2"},   {"--sound-holder"},
      {"--service", "two"},    {"--service"},           {"--press", "1"},      {"--move", "a,b"},
      {"--update", "some"},    {"--install", "--instance", "3"},
  };
  for (const auto& steps : cases) {
    std::vector<std::string> args{"probe", gauge};
    args.insert(args.end(), steps.begin(), steps.end());
    SCOPED_TRACE(steps.front());
    expect_refused(args, gauge, "");
  }
}

TEST(HostBadInput, AnInstalledInstanceCanBeChosen) {
  // After --install there are two instances, so choosing the second and then going back to the
  // first are both in range.
  const auto run = run_host({"probe", module_path("talvo_starter"), "--install", "--instance", "2", "--instance", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
}

// Help is asked for, not a mistake: on standard output, exit status 0.
TEST(HostHelp, TheUsageAndEachCommandsOwnHelp) {
  const auto usage = run_host({"--help"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.err, "");
  for (const char* named :
       {"probe MODULE.gau",  "render",       "sheet",  "bitmaps",    "panel PANELFILE", "fly",           "serve",
        "--set TOKEN=VALUE", "--update all", "--pass", "--service",  "--hold X,Y,N",    "--release",     "--instances",
        "--install",         "--instance K", "--kill", "--no-cycle", "--sound-library", "--sound-holder"})
    EXPECT_NE(usage.out.find(named), std::string::npos) << named;
  struct Case {
    std::vector<std::string> args;
    std::string says, not_said;
  };
  const std::string gauge = module_path("talvo_starter");
  // The third text belongs to other commands and must be absent, which shows that a command's help
  // lists its own options and not the whole usage. The second case asks for help after a step
  // already given.
  const Case cases[] = {
      {{"probe", "--help"}, "--update [N]", "--night"},
      {{"probe", gauge, "--set", "563=1", "--help"}, "--kill", "--night"},
      {{"render", "--help"}, "--size WxH", "--json"},
      {{"sheet", "-h"}, "--out FILE.png", "--set"},
      {{"bitmaps", "--help"}, "bitmaps MODULE.gau DIR", "--set"},
      {{"panel", "--help"}, "--click GAUGE:X,Y", "--instances"},
      {{"fly", "--help"}, "--seconds N", "--click"},
      {{"serve", "--help"}, "--listen ADDRESS:PORT", "--click"},
      {{"help", "serve"}, "--sharpness F", "--click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const auto run = run_host(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(c.not_said), std::string::npos) << run.out;
  }
  // Without help asked for, too few arguments are still a mistake.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"probe"}, {"wiggle", "x"}}) {
    // expect_refused does not fit here, as there is no file for the error to name.
    const auto run = run_host(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

// A token is named by the model's name as well as its number, wherever a
// step takes one; a name the model does not know is told as unknown, with
// the nearest it knows when one is close.
TEST(HostNames, TokensByNameInEveryCommand) {
  const std::string gauge = module_path("brisa_exhaust_temp");
  const auto by_name = testing_support::probe(gauge, {"--set", "exhaust_temperature=1440"});
  const auto by_number = testing_support::probe(gauge, {"--set", "567=1440"});
  EXPECT_EQ(by_name["elements"], by_number["elements"]);
  const std::string panel = std::string(TEST_SOURCE_DIR) + "/../panels/sample.cfg";
  struct Case {
    std::string text, problem;
  };
  // The second case shows that names are case-sensitive, differing from a known one by its capital
  // alone. 4294967296 is 2 to the power 32, one more than a 32-bit token number can hold.
  const Case cases[] = {
      {"headng=90", "--set: 'headng' is no token the model knows (did you mean 'heading'?)"},
      {"Airspeed=90", "(did you mean 'airspeed'?)"},
      {"wobble=1", "'wobble' is no token the model knows"},
      {"1.5=1", "'1.5' is not a token number, a whole number from 0 to 4294967295"},
      {"-3=1", "'-3' is not a token number"},
      {"4294967296=1", "'4294967296' is not a token number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expect_refused({"probe", gauge, "--set", c.text}, gauge, c.problem);
    expect_refused({"panel", panel, "--set", c.text, "--json"}, panel, c.problem);
  }
  // expect_refused can show that a text is present but not that it is missing, so the run is
  // repeated to look for an unwanted suggestion.
  const auto run = run_host({"probe", gauge, "--set", "wobble=1"});
  EXPECT_EQ(run.err.find("did you mean"), std::string::npos) << "nothing is near 'wobble'";
}

TEST(HostBadInput, UnknownCommand) {
  const auto run = run_host({"fly", module_path("talvo_starter")});
  EXPECT_EQ(run.status, 2);
}

// Every module's probe document is JSON a later tool can read, whatever the
// tokens hold.
TEST(ProbeDocument, IsValidJsonForEveryModule) {
  std::vector<std::string> modules;
  for (const auto& entry : std::filesystem::directory_iterator(GAUGE_DIR))
    if (entry.path().extension() == ".gau") modules.push_back(entry.path().string());
  // With no modules found, the loop below would check nothing and the test would pass.
  ASSERT_FALSE(modules.empty());
  for (const std::string& module : modules) {
    SCOPED_TRACE(module);
    std::vector<std::string> steps;
    for (const char* token : {"74", "78", "80", "81", "556", "563", "567", "61", "832", "341"})
      steps.insert(steps.end(), {"--set", std::string(token) + "=nan"});
    // JSON has no way to write NaN as a number. Two cycles let the elements take in the NaN values
    // before the document is written, so one printed as it stands would break the parsing.
    steps.insert(steps.end(), {"--update", "2", "--click", "10,10"});
    const nlohmann::json document = testing_support::probe(module, steps);
    // value() falls back to an empty array, and to null below, so a missing member fails its check
    // instead of throwing.
    EXPECT_FALSE(document.value("elements", nlohmann::json::array()).empty());
    EXPECT_TRUE(document.value("gauge", nlohmann::json()).is_string());
  }
}

namespace {

// The libraries the dynamic loader opened for a run of gauge-host, as its
// LD_DEBUG=files report names them on standard error.
std::string libraries_opened_by(const std::vector<std::string>& args) {
  // The variable is set in the test's own process for gauge-host to inherit, and removed straight
  // after the run so that later runs keep standard error to themselves.
  setenv("LD_DEBUG", "files", 1);
  const auto run = run_host(args);
  unsetenv("LD_DEBUG");
  EXPECT_EQ(run.status, 0) << run.err;
  return run.err;
}

}  // namespace

TEST(HostLibraries, ProbeAndBitmapsStartNoDrawingOrServing) {
  const std::string gauge = module_path("corvane_nav_situation");
  const std::string folder = std::string(TEST_BINARY_DIR) + "/bitmaps_libraries";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Names without version suffixes, as they are searched for as parts of the report.
  const char* drawing_or_serving[] = {
      "libcairo", "libX11", "libwebp", "libssl", "libcrypto", "libbrotli", "gauge-host-drawing.so"};
  for (const auto& args : {std::vector<std::string>{"probe", gauge}, {"bitmaps", gauge, folder}}) {
    // The loader's report covers libraries linked at start and those opened later while running,
    // so neither way of loading one goes unnoticed.
    const std::string opened = libraries_opened_by(args);
    for (const char* library : drawing_or_serving)
      EXPECT_EQ(opened.find(library), std::string::npos) << args[0] << " opened " << library;
  }
  // The same report shows them where a command draws.
  const std::string rendered =
      libraries_opened_by({"render", gauge, "--out", std::string(TEST_BINARY_DIR) + "/libraries.png"});
  // This guards the checks above: were the report empty or in another form, finding none of the
  // names there would prove nothing.
  for (const char* library : {"gauge-host-drawing.so", "libcairo", "libwebp"})
    EXPECT_NE(rendered.find(library), std::string::npos) << "render did not open " << library;
}
