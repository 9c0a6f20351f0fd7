// gauge-host refuses what it cannot work with: one line naming the file and
// the problem, exit status 2, nothing on standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gauge_test_support.h"

using testing_support::module_path;
using testing_support::expect_refused;
using testing_support::run_host;

namespace {

std::string bad_module(const std::string& variant) { return std::string(BAD_MODULE_DIR) + "/bad_" + variant + ".gau"; }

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
  const Case cases[] = {
      {text_file(), "not a gauge module"},
      {std::string(TEST_BINARY_DIR) + "/no_such.gau", "no such module file"},
      {SOUND_DOUBLE, "exports no Linkage"},
      {bad_module("no_linkage"), "exports no Linkage"},
      {bad_module("no_import_table"), "exports no ImportTable"},
      {bad_module("link_version"), "linkage of another version"},
      {bad_module("header_version"), "gauge header of another version"},
      {bad_module("endless_chain"), "element chain does not end"},
      {bad_module("missing_bitmap"), "needs bitmap resource 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    expect_refused({"probe", c.file}, c.file, c.problem);
  }
}

TEST(HostBadInput, TheFixtureItselfIsAGoodModule) {
  const auto run = run_host({"probe", bad_module("good")});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(HostBadInput, MalformedSteps) {
  const std::string gauge = module_path("talvo_starter");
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
  const auto run = run_host({"probe", module_path("talvo_starter"), "--install", "--instance", "2", "--instance", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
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
  ASSERT_FALSE(modules.empty());
  for (const std::string& module : modules) {
    SCOPED_TRACE(module);
    std::vector<std::string> steps;
    for (const char* token : {"74", "78", "80", "81", "556", "563", "567", "61", "832", "341"})
      steps.insert(steps.end(), {"--set", std::string(token) + "=nan"});
    steps.insert(steps.end(), {"--update", "2", "--click", "10,10"});
    const nlohmann::json document = testing_support::probe(module, steps);
    EXPECT_FALSE(document.value("elements", nlohmann::json::array()).empty());
    EXPECT_TRUE(document.value("gauge", nlohmann::json()).is_string());
  }
}
