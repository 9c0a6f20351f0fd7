// A live panel left running: what its state keeps of the key events the
// gauges send.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "live_panel.h"
#include "panel_file.h"

namespace {

// The approach logic alone, with the supply up and the spoilers out: it sends
// its spoilers event on every pass.
TEST(LivePanel, StateKeepsEachGaugesNewestKeyEvents) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/approach_logic_alone.cfg";
  std::ofstream(path) << "[Window00]\nsize_mm=100,100\ngauge00=mirren_landing_sequencer!mirren_landing_sequencer,0,0\n";
  constexpr std::size_t KEPT = 4;
  serve::LivePanel live(panel::read_panel_file(path), GAUGE_DIR, std::nullopt, 1, KEPT);
  // The panel's thread runs until the test is over, whatever it throws.
  struct Running {
    serve::LivePanel& live;
    std::thread thread{[this] { live.run(); }};
    ~Running() {
      live.stop();
      thread.join();
    }
  } running{live};
  live.set_token(serve::Json::parse(R"({"token": 626, "value": 100})"));
  live.set_token(serve::Json::parse(R"({"token": 326, "value": 16384})"));
  const auto recent_events = [&live] { return live.live()["key_events"].size(); };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (recent_events() < serve::RECENT_EVENTS && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto state = serve::Json::parse(live.state());

  EXPECT_EQ(recent_events(), serve::RECENT_EVENTS) << "the page still lists the newest events";
  const auto& sent = state["gauges"]["gauge00"]["document"]["key_events"];
  ASSERT_EQ(sent.size(), KEPT) << sent.dump();
  for (const auto& event : sent) EXPECT_EQ(event["event"], 66065) << event.dump();
}

}  // namespace
