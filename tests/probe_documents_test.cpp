// The probe documents of the first eight gauges over a table of steps
// (probe_documents/cases.json), as recorded before the document gained the
// module's declarations and the host-call log: every field recorded then
// still reads the same. probe_documents/record.py records them anew.
#include <gtest/gtest.h>

#include <fstream>

#include "gauge_test_support.h"

namespace {

nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

const char* const RECORDED_GAUGES[] = {"brisa_exhaust_temp", "talvo_starter",   "corvane_horizon",
                                       "corvane_nav_situation", "corvane_altitude", "brisa_airspeed",
                                       "brisa_machmeter",    "brisa_climb_rate"};

}  // namespace

TEST(ProbeDocuments, MatchTheRecordedOnes) {
  const std::string folder = std::string(TEST_SOURCE_DIR) + "/probe_documents/";
  const nlohmann::json cases = read_json(folder + "cases.json");
  ASSERT_TRUE(cases.is_array());
  for (const char* gauge : RECORDED_GAUGES) {
    const nlohmann::json recorded = read_json(folder + gauge + ".json");
    ASSERT_TRUE(recorded.is_array()) << gauge;
    ASSERT_EQ(recorded.size(), cases.size()) << gauge;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      std::vector<std::string> steps;
      for (const auto& step : cases[i]) steps.push_back(step == "{SOUND_DOUBLE}" ? SOUND_DOUBLE : step.get<std::string>());
      SCOPED_TRACE(std::string(gauge) + ", case " + std::to_string(i));
      testing_support::expect_includes(testing_support::probe(gauge, steps), recorded[i]);
    }
  }
}
