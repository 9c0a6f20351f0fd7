// A live panel left running: what its state keeps of the key events the
// gauges send, its windows and layout edited, and the module and panel
// files it takes in anew.
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <tuple>

#include "bitmap.h"
#include "image.h"
#include "live_panel.h"
#include "panel_file.h"
#include "webp_encoder.h"

namespace {

// A live panel on its own thread from construction until the test is over,
// whatever the test throws: stopped and joined on destruction.
struct RunningPanel {
  explicit RunningPanel(const std::string& path, double sharpness = 1,
                        std::size_t kept_sent_events = serve::KEPT_SENT_EVENTS,
                        const std::string& gauges_dir = GAUGE_DIR)
      : live(panel::read_panel_file(path), gauges_dir, std::nullopt, sharpness, kept_sent_events) {}
  ~RunningPanel() {
    live.stop();
    thread.join();
  }
  RunningPanel(const RunningPanel&) = delete;
  RunningPanel& operator=(const RunningPanel&) = delete;

  // The token as the page lists it, null when it lists none of that number.
  serve::Json token(ID number) {
    const serve::Json doc = live.live();
    for (const auto& entry : doc["tokens"])
      if (entry["token"] == number) return entry;
    return nullptr;
  }
  // Waits, at most a minute, until `done` holds; whether it does.
  bool wait_for(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  }
  // The header of the frames a page asks for first.
  serve::Json frames_header() {
    const std::string frames = live.frames_since(-1, std::chrono::milliseconds(0));
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(frames[static_cast<std::size_t>(i)]);
    return serve::Json::parse(frames.substr(4, length));
  }

  serve::LivePanel live;
  std::thread thread{[this] { live.run(); }};
};

const std::string SAMPLE_PANEL = std::string(TEST_SOURCE_DIR) + "/../panels/sample.cfg";

// The approach logic alone, with the supply up and the spoilers out: it sends
// its spoilers event on every pass.
TEST(LivePanel, StateKeepsEachGaugesNewestKeyEvents) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/approach_logic_alone.cfg";
  std::ofstream(path) << "[Window00]\nsize_mm=100,100\ngauge00=mirren_landing_sequencer!mirren_landing_sequencer,0,0\n";
  constexpr std::size_t KEPT = 4;
  RunningPanel panel(path, 1, KEPT);
  panel.live.set_token(serve::Json::parse(R"({"token": 626, "value": 100})"));
  panel.live.set_token(serve::Json::parse(R"({"token": 326, "value": 16384})"));
  const auto recent_events = [&panel] { return panel.live.live()["key_events"].size(); };
  panel.wait_for([&] { return recent_events() >= serve::RECENT_EVENTS; });
  const auto state = serve::Json::parse(panel.live.state());

  EXPECT_EQ(recent_events(), serve::RECENT_EVENTS) << "the page still lists the newest events";
  EXPECT_GE(recent_events(), 64u) << "the approach logic alone sends 16 in five cycles";
  const auto& sent = state["gauges"]["gauge00"]["document"]["key_events"];
  ASSERT_EQ(sent.size(), KEPT) << sent.dump();
  for (const auto& event : sent) EXPECT_EQ(event["event"], 66065) << event.dump();
}

// A token the page holds stays where it is put, shown as held, until it is
// let go; then the aircraft moves it on: here the engine, not running, runs
// down from the speed it was held at.
TEST(LivePanel, AHeldTokenIsLetGoAndTheAircraftMovesItOn) {
  RunningPanel panel(SAMPLE_PANEL);
  panel.live.set_token(serve::Json::parse(R"({"token": "engine_rpm", "value": 80})"));
  panel.wait_for([&] { return panel.live.live()["time"].get<double>() > 1; });
  EXPECT_EQ(panel.token(627)["value"], 80);
  EXPECT_EQ(panel.token(627)["held"], "page");
  const auto answer = panel.live.set_token(serve::Json::parse(R"({"token": 627, "value": null})"));
  EXPECT_EQ(answer["held"], false);
  EXPECT_EQ(panel.token(627)["held"], nullptr);
  panel.wait_for([&] { return panel.token(627)["value"].get<double>() < 70; });
  EXPECT_LT(panel.token(627)["value"].get<double>(), 70);
}

// The page lists a key event's value signed, as the gauge means it, with
// the 32-bit word sent beside it: the throttle pulled into full reverse.
TEST(LivePanel, TheEventListShowsValuesSigned) {
  RunningPanel panel(SAMPLE_PANEL);
  panel.live.mouse(serve::Json::parse(R"({"action": "press", "gauge": "gauge22", "x": 60, "y": 318})"));
  panel.live.mouse(serve::Json::parse(R"({"action": "release"})"));
  // The list takes what the gauges sent at the panel's next cycle.
  panel.wait_for([&] { return !panel.live.live()["key_events"].empty(); });
  const serve::Json events = panel.live.live()["key_events"];
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["event"], 65820);
  EXPECT_EQ(events[0]["value"], -15200);
  EXPECT_EQ(events[0]["word"], 4294952096u);
}

// Seek moves the flight's clock to a moment, on or back; restart back to 0,
// the aircraft at rest again.
TEST(LivePanel, SeekAndRestartMoveTheFlightsClock) {
  RunningPanel panel(SAMPLE_PANEL);
  panel.live.control(serve::Json::parse(R"({"action": "pause"})"));
  auto summary = panel.live.control(serve::Json::parse(R"({"action": "seek", "time": 30})"));
  EXPECT_EQ(summary["time"], 30);
  EXPECT_EQ(summary["cycles"], 30 * model::PANEL_RATE + 1);
  EXPECT_EQ(summary["end"], nullptr);  // no script
  panel.live.set_token(serve::Json::parse(R"({"token": "selected_heading", "value": 245})"));
  summary = panel.live.control(serve::Json::parse(R"({"action": "seek", "time": 2.5})"));
  EXPECT_EQ(summary["time"], 2.5);
  EXPECT_EQ(panel.token(107)["value"], 360);  // back before the page held it: at rest
  EXPECT_EQ(panel.token(107)["held"], nullptr);
  panel.live.set_token(serve::Json::parse(R"({"token": "selected_heading", "value": 90})"));
  summary = panel.live.control(serve::Json::parse(R"({"action": "restart"})"));
  EXPECT_EQ(summary["time"], 0);
  EXPECT_EQ(summary["cycles"], 1);
  EXPECT_EQ(panel.token(107)["value"], 360);
}

// A window with a bitmap: the page is told so, and asks for its picture.
TEST(LivePanel, AWindowsBitmapIsServedAsAPictureOfItsOwn) {
  const std::string bitmap = std::string(TEST_BINARY_DIR) + "/live_window_bitmap.bmp";
  std::array<std::uint32_t, host::PALETTE_ENTRIES> palette{};
  palette[1] = 0x203040;
  const auto bytes = host::bitmap_file(host::encode_dib(2, 2, palette, std::vector<std::uint8_t>(4, 1)));
  std::ofstream(bitmap, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string path = std::string(TEST_BINARY_DIR) + "/live_window_bitmap.cfg";
  std::ofstream(path) << "[Window00]\nsize_mm=100,100\nfile=live_window_bitmap.bmp\n"
                         "gauge00=talvo_starter!talvo_starter,0,0\n";
  serve::LivePanel live(panel::read_panel_file(path), GAUGE_DIR, std::nullopt, 2);
  EXPECT_EQ(serve::Json::parse(live.layout())["windows"][0]["bitmap"], true);
  const std::string picture = live.window_picture("0", "night");
  EXPECT_EQ(picture.substr(0, 4), "RIFF");
  EXPECT_EQ(picture.substr(8, 4), "WEBP");
  try {
    live.window_picture("1", "day");
    ADD_FAILURE() << "a window the panel lacks was drawn";
  } catch (const serve::BadRequest& refusal) {
    EXPECT_EQ(refusal.status, 404);
  }
}

// A hidden window starts hidden; the page shows it, and only then does the
// mouse reach its gauges.
TEST(LivePanel, AHiddenWindowIsShownWhenThePageAsks) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/live_hidden_window.cfg";
  std::ofstream(path) << "[Window00]\nsize_mm=200,200\ngauge00=talvo_starter!talvo_starter,0,0\n"
                         "[Window01]\nsize_mm=200,200\nvisible=0\ngauge01=talvo_starter!talvo_starter,0,0\n";
  RunningPanel panel(path);
  const serve::Json layout = serve::Json::parse(panel.live.layout());
  EXPECT_EQ(layout["windows"][0]["visible"], true);
  EXPECT_EQ(layout["windows"][1]["visible"], false);
  const auto press = serve::Json::parse(R"({"action": "press", "gauge": "gauge01", "x": 10, "y": 10})");
  auto refused = [](const std::function<void()>& request) {
    try {
      request();
    } catch (const serve::BadRequest& refusal) {
      return refusal.status;
    }
    return 0;
  };
  EXPECT_EQ(refused([&] { panel.live.mouse(press); }), 409);
  EXPECT_EQ(panel.live.show_window(serve::Json::parse(R"({"window": "Window01", "visible": true})"))["visible"], true);
  EXPECT_EQ(panel.live.mouse(press)["gauge"], "gauge01");
  EXPECT_EQ(refused([&] { panel.live.show_window(serve::Json::parse(R"({"window": "Window09", "visible": true})")); }),
            404);
  EXPECT_EQ(refused([&] { panel.live.show_window(serve::Json::parse(R"({"window": "Window01", "visible": 1})")); }),
            400);
}

// Moving and resizing gauges, then saving, changes exactly the lines of the
// gauges edited: comments, blank lines, other sections and CRLF stay as
// they were, and the file loads again with the new places.
TEST(LivePanel, EditsOfTheLayoutAreSavedInTheirLinesAlone) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/live_layout_edits.cfg";
  const std::vector<std::string> original = {"// a panel to edit\r\n",
                                             "[Window Titles]\r\n",
                                             "Window00=Main\r\n",
                                             "\r\n",
                                             "[Window00]\r\n",
                                             "size_mm=600,400\r\n",
                                             "gauge00=talvo_starter!talvo_starter, 10, 10   // the starter\r\n",
                                             "  gauge01 = brisa_clock!brisa_clock, 200, 10, 100\r\n",
                                             "gauge02=brisa_clock!brisa_clock, 400, 10\r\n",
                                             "ident=MAIN_PANEL\r\n"};
  std::string text;
  for (const std::string& line : original) text += line;
  std::ofstream(path, std::ios::binary) << text;
  RunningPanel panel(path);
  auto refused = [&panel](const char* request) {
    try {
      panel.live.edit_layout(serve::Json::parse(request));
    } catch (const serve::BadRequest& refusal) {
      return refusal.status;
    }
    return 0;
  };
  EXPECT_EQ(refused(R"({"gauge": "gauge09", "x": 1})"), 404);
  EXPECT_EQ(refused(R"({"gauge": "gauge01", "width": -5})"), 400);
  EXPECT_EQ(refused(R"({"gauge": "gauge01", "x": 1.5})"), 400);
  EXPECT_EQ(refused(R"({"gauge": "gauge01", "wide": 10})"), 400);

  EXPECT_EQ(panel.live.edit_layout(serve::Json::parse(R"({"gauge": "gauge00", "x": 30, "y": 250})"))["box"][0], 30);
  const serve::Json resized = panel.live.edit_layout(serve::Json::parse(R"({"gauge": "gauge01", "width": 150})"));
  EXPECT_EQ(resized["box"][2], 150);
  EXPECT_EQ(resized["box"][3], 150) << "a width alone keeps the clock round";
  EXPECT_EQ(serve::Json::parse(panel.live.layout())["gauges"][1]["box"][2], 150);
  EXPECT_EQ(panel.live.save()["lines"], 2);

  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> saved;
  for (std::string line; std::getline(in, line);) saved.push_back(line + "\n");
  std::vector<std::string> expected = original;
  expected[6] = "gauge00=talvo_starter!talvo_starter, 30, 250   // the starter\r\n";
  expected[7] = "  gauge01=brisa_clock!brisa_clock, 200, 10, 150\r\n";
  EXPECT_EQ(saved, expected);
  const panel::PanelFile again = panel::read_panel_file(path);
  EXPECT_EQ(again.windows[0].gauges[0].y, 250);
  EXPECT_EQ(again.windows[0].gauges[1].width, 150);
}

// The modules a page may add a gauge of: the folder's module files, by
// name, in order; a folder named like a module, or another file, is none.
TEST(LivePanel, TheGaugesFolderListsItsModules) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(TEST_BINARY_DIR) / "live_modules_folder";
  fs::remove_all(folder);
  fs::create_directories(folder / "old.gau");
  for (const char* module : {"talvo_starter.gau", "brisa_clock.gau"})
    fs::copy_file(fs::path(GAUGE_DIR) / module, folder / module);
  std::ofstream(folder / "notes.txt") << "not a module\n";
  const std::string path = (folder / "panel.cfg").string();
  std::ofstream(path) << "[Window00]\nsize_mm=200,200\ngauge00=talvo_starter!talvo_starter,5,6\n";
  serve::LivePanel live(panel::read_panel_file(path), folder.string(), std::nullopt);
  EXPECT_EQ(live.modules(), serve::Json::parse(R"({"modules": ["brisa_clock", "talvo_starter"]})"));
  const serve::Json gauge = serve::Json::parse(live.layout())["gauges"][0];
  EXPECT_EQ(gauge["module_line"], "talvo_starter!talvo_starter");
  EXPECT_EQ(gauge["place"], serve::Json::parse(R"({"x": 5, "y": 6, "width": null, "height": null})"));
}

// A folder of its own (tests run side by side) with a gauges folder and a
// panel file, its files put there as a build puts them: written beside their
// place, then renamed over it.
struct WatchedFolder {
  explicit WatchedFolder(const std::string& name)
      : folder(std::filesystem::path(TEST_BINARY_DIR) / name),
        gauges(folder / "gauges"),
        panel_file(folder / "panel.cfg") {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(gauges);
    put_module(std::string(GAUGE_DIR) + "/talvo_starter.gau", "talvo_starter");
    put_module(FIRST_BUILD, "rebuilt_gauge");
    put_panel(TWO_GAUGES);
  }
  void put(const std::filesystem::path& target, const std::string& content) {
    std::ofstream(target.string() + ".part", std::ios::binary) << content;
    std::filesystem::rename(target.string() + ".part", target);
  }
  void put_module(const std::string& source, const std::string& module, std::size_t bytes = SIZE_MAX) {
    std::ifstream in(source, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), {}};
    content.resize(std::min(bytes, content.size()));
    put(gauges / (module + ".gau"), content);
  }
  void put_panel(const std::string& text) { put(panel_file, text); }

  static inline const std::string FIRST_BUILD = std::string(BAD_MODULE_DIR) + "/rebuilt_first.gau";
  static inline const std::string SECOND_BUILD = std::string(BAD_MODULE_DIR) + "/rebuilt_second.gau";
  static inline const std::string TWO_GAUGES =
      "[Window00]\nsize_mm=400,200\ngauge00=talvo_starter!talvo_starter,0,0\n"
      "gauge01=rebuilt_gauge!rebuilt_gauge,200,0\n";
  std::filesystem::path folder, gauges, panel_file;
};

// A module rebuilt under the running panel: a half-written one, or one that
// now holds another gauge, is left aside with its reason shown and the old one
// running on; a whole one is taken in at its line. The flight's time and a
// held token go on through all of it.
TEST(LivePanel, TakesInARebuiltModuleAndKeepsTheOldForABrokenOne) {
  WatchedFolder files("watched_rebuilt_module");
  RunningPanel panel(files.panel_file.string(), 1, serve::KEPT_SENT_EVENTS, files.gauges.string());
  panel.live.watch_files();
  panel.live.set_token(serve::Json::parse(R"({"token": "engine_rpm", "value": 42})"));
  ASSERT_TRUE(panel.wait_for([&] { return panel.frames_header()["time"].get<double>() > 0.5; }));
  const long number = panel.frames_header()["layout"].get<long>();
  const auto tooltip = [&panel] {
    return serve::Json::parse(panel.live.state())["gauges"]["gauge01"]["document"]["tooltip"];
  };
  EXPECT_EQ(tooltip(), "first build");

  const struct {
    std::string source;
    std::size_t bytes;
    std::string reason;
  } broken[] = {
      {WatchedFolder::SECOND_BUILD, 3000, "rebuilt_gauge.gau: not taken in, the one before runs on: "},
      {std::string(GAUGE_DIR) + "/talvo_starter.gau", SIZE_MAX, R"(gauge name "talvo_starter" is not the module)"},
  };
  for (const auto& each : broken) {
    files.put_module(each.source, "rebuilt_gauge", each.bytes);
    ASSERT_TRUE(panel.wait_for([&] {
      const serve::Json problem = panel.live.live()["reload_problem"];
      return problem.is_string() && problem.get<std::string>().find(each.reason) != std::string::npos;
    })) << panel.live.live()["reload_problem"].dump();
    EXPECT_EQ(panel.frames_header()["reload_problem"], panel.live.live()["reload_problem"]);
    EXPECT_EQ(panel.frames_header()["layout"], number);
    EXPECT_EQ(tooltip(), "first build");
  }
  const double before = panel.frames_header()["time"].get<double>();

  files.put_module(WatchedFolder::SECOND_BUILD, "rebuilt_gauge");
  ASSERT_TRUE(panel.wait_for([&] { return panel.frames_header()["layout"] == number + 1; }));
  const serve::Json header = panel.frames_header();
  EXPECT_EQ(header["reload_problem"], nullptr);
  EXPECT_GT(header["time"].get<double>(), before) << "the flight's time goes on";
  const serve::Json layout = serve::Json::parse(panel.live.layout());
  EXPECT_EQ(layout["number"], number + 1);
  EXPECT_EQ(layout["gauges"][1]["tooltip"], "second build");
  EXPECT_EQ(tooltip(), "second build");
  EXPECT_EQ(panel.token(627)["held"], "page");
  EXPECT_EQ(panel.token(627)["value"], 42);
}

// The panel file changed under the running panel: its gauges laid out again,
// the aircraft going on; a line the folder cannot serve leaves the panel as
// it was; the panel's own save is not taken for a change.
TEST(LivePanel, LaysOutAChangedPanelFileAgain) {
  WatchedFolder files("watched_panel_file");
  RunningPanel panel(files.panel_file.string(), 1, serve::KEPT_SENT_EVENTS, files.gauges.string());
  panel.live.watch_files();
  const auto gauges = [&panel] { return serve::Json::parse(panel.live.layout())["gauges"].size(); };
  ASSERT_TRUE(panel.wait_for([&] { return panel.frames_header()["time"].get<double>() > 0.5; }));
  files.put_panel("[Window00]\nsize_mm=400,200\ngauge00=talvo_starter!talvo_starter,10,0\n");
  ASSERT_TRUE(panel.wait_for([&] { return gauges() == 1; }));
  EXPECT_EQ(panel.frames_header()["layout"], 1);
  EXPECT_GT(panel.frames_header()["time"].get<double>(), 0.5);

  files.put_panel(WatchedFolder::TWO_GAUGES + "gauge02=no_such_module!no_such_module,0,0\n");
  ASSERT_TRUE(panel.wait_for([&] { return !panel.live.live()["reload_problem"].is_null(); }));
  EXPECT_NE(panel.live.live()["reload_problem"].get<std::string>().find("line 5: gauge02: module 'no_such_module'"),
            std::string::npos)
      << panel.live.live()["reload_problem"];
  EXPECT_EQ(gauges(), 1u);

  files.put_panel(WatchedFolder::TWO_GAUGES);
  ASSERT_TRUE(panel.wait_for([&] { return gauges() == 2; }));
  EXPECT_EQ(panel.live.live()["reload_problem"], nullptr);
  const long number = panel.frames_header()["layout"].get<long>();
  panel.live.edit_layout(serve::Json::parse(R"({"gauge": "gauge00", "x": 20})"));
  panel.live.save();
  std::this_thread::sleep_for(3 * serve::WATCH_PERIOD);
  EXPECT_EQ(panel.frames_header()["layout"], number + 1) << "the move alone";
}

// A page's button held down on a gauge is that page's: another page's press,
// move or release gets a refusal or nothing, until the page lets go or stops
// watching; a request that names no page (a script's) is not held back.
TEST(LivePanel, APageHoldsItsButtonUntilItLetsGoOrLeaves) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/live_two_pages.cfg";
  std::ofstream(path) << "[Window00]\nsize_mm=400,200\ngauge00=talvo_starter!talvo_starter,0,0\n"
                         "gauge01=brisa_clock!brisa_clock,200,0,100\n";
  RunningPanel panel(path);
  const auto mouse = [&panel](const std::string& body) { return panel.live.mouse(serve::Json::parse(body)); };
  const auto held = [&panel] { return panel.live.live()["held"]; };
  // A page asking for frames, as the server hears it.
  const auto watch = [&panel](const std::string& page) {
    panel.live.page_watching(page, std::nullopt);
    panel.live.frames_since(-1, std::chrono::milliseconds(0));
  };
  watch("first");
  watch("second");
  mouse(R"({"action": "press", "gauge": "gauge00", "x": 10, "y": 10, "page": "first"})");
  for (const char* from_second : {R"({"action": "press", "gauge": "gauge01", "x": 10, "y": 10, "page": "second"})",
                                  R"({"action": "move", "gauge": "gauge00", "x": 12, "y": 10, "page": "second"})"}) {
    SCOPED_TRACE(from_second);
    try {
      mouse(from_second);
      ADD_FAILURE() << "carried out";
    } catch (const serve::BadRequest& refusal) {
      EXPECT_EQ(refusal.status, 409);
      EXPECT_EQ(refusal.reason, "another page holds the control: its button is down on gauge00");
    }
  }
  EXPECT_EQ(mouse(R"({"action": "release", "page": "second"})")["gauge"], nullptr);
  EXPECT_EQ(held(), "gauge00");
  EXPECT_EQ(mouse(R"({"action": "release", "page": "first"})")["gauge"], "gauge00");
  EXPECT_EQ(mouse(R"({"action": "press", "gauge": "gauge01", "x": 10, "y": 10, "page": "second"})")["gauge"],
            "gauge01");
  // A script's press takes the button as before.
  EXPECT_EQ(mouse(R"({"action": "press", "gauge": "gauge00", "x": 10, "y": 10})")["gauge"], "gauge00");
  // The first page presses and then stops asking for frames while the
  // second goes on: the first's button is let go.
  mouse(R"({"action": "press", "gauge": "gauge00", "x": 10, "y": 10, "page": "first"})");
  EXPECT_TRUE(panel.wait_for([&] {
    watch("second");
    return held().is_null();
  }));
}

// Undoing a resize of a line that gave no size: a width of null drops the
// line's size, and the gauge has its own again, in the file too.
TEST(LivePanel, AWidthOfNullGivesAGaugeItsOwnSizeAgain) {
  const std::string path = std::string(TEST_BINARY_DIR) + "/live_own_size.cfg";
  std::ofstream(path) << "[Window00]\nsize_mm=400,400\ngauge00=brisa_clock!brisa_clock, 5, 6\n";
  RunningPanel panel(path);
  const auto edit = [&panel](const char* body) { return panel.live.edit_layout(serve::Json::parse(body))["box"]; };
  const serve::Json own = serve::Json::parse(panel.live.layout())["gauges"][0]["box"];
  EXPECT_EQ(edit(R"({"gauge": "gauge00", "width": 100, "height": 50})"), serve::Json::parse("[5, 6, 100, 50]"));
  EXPECT_EQ(edit(R"({"gauge": "gauge00", "width": null})"), own);
  try {
    edit(R"({"gauge": "gauge00", "width": null, "height": 50})");
    ADD_FAILURE() << "a height with a width of null taken";
  } catch (const serve::BadRequest& refusal) {
    EXPECT_EQ(refusal.status, 400);
  }
  panel.live.save();
  const panel::GaugeLine saved = panel::read_panel_file(path).windows[0].gauges[0];
  EXPECT_EQ(std::tuple(saved.x, saved.y, saved.width, saved.height), std::tuple(5, 6, std::nullopt, std::nullopt));
}

// The box that changed between two pictures: every pixel that differs, and
// no row or column more.
TEST(LivePanel, TheChangedBoxHoldsEveryPixelThatChanged) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 2>> changed;  // pixels
    std::uint32_t to;
    host::PixelBox box;
  };
  const Case cases[] = {
      {"nothing", {}, 0, {}},
      {"the top left corner", {{0, 0}}, 0xFF102030, {0, 0, 1, 1}},
      {"the bottom right corner", {{6, 4}}, 0xFF102030, {6, 4, 1, 1}},
      {"two apart", {{1, 3}, {5, 1}}, 0xFF102030, {1, 1, 5, 3}},
      {"one made see-through", {{2, 2}}, 0x00000000, {2, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Image before(7, 5), after(7, 5);
    for (host::Image* image : {&before, &after}) {
      cairo_surface_flush(image->surface());
      auto* data = cairo_image_surface_get_data(image->surface());
      const int stride = cairo_image_surface_get_stride(image->surface());
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xFFFFFFFF;
      cairo_surface_mark_dirty(image->surface());
    }
    auto* data = cairo_image_surface_get_data(after.surface());
    const int stride = cairo_image_surface_get_stride(after.surface());
    for (const auto& [x, y] : c.changed) reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = c.to;
    cairo_surface_mark_dirty(after.surface());
    EXPECT_EQ(host::changed_box(before, after), c.box);
  }
}

// A page as the live page works: each answer's boxes decoded and laid over
// its pictures of the gauges, replacing what was there; a new layout read
// first, then every picture asked for whole.
struct Page {
  struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  long frame = -1;
  long layout = 0;
  std::vector<Picture> pictures;
  std::size_t boxes = 0, wholes = 0;

  void take(const std::string& answer) {
    const std::uint32_t length = static_cast<std::uint8_t>(answer[0]) | static_cast<std::uint8_t>(answer[1]) << 8 |
                                 static_cast<std::uint8_t>(answer[2]) << 16 |
                                 static_cast<std::uint32_t>(static_cast<std::uint8_t>(answer[3])) << 24;
    const serve::Json header = serve::Json::parse(answer.substr(4, length));
    if (header["layout"] != layout) {
      layout = header["layout"];
      frame = -1;
      return;
    }
    std::size_t offset = 4 + length;
    for (const serve::Json& listed : header["pictures"]) {
      const std::size_t bytes = listed["bytes"];
      int width = 0, height = 0;
      std::uint8_t* rgba =
          WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(answer.data() + offset), bytes, &width, &height);
      ASSERT_NE(rgba, nullptr);
      offset += bytes;
      const std::size_t gauge = listed["gauge"];
      if (pictures.size() <= gauge) pictures.resize(gauge + 1);
      Picture& picture = pictures[gauge];
      const int whole_width = listed["size"][0], whole_height = listed["size"][1];
      if (picture.width != whole_width || picture.height != whole_height)
        picture = {whole_width, whole_height, std::vector<std::uint8_t>(std::size_t(whole_width) * whole_height * 4)};
      const int x = listed["at"][0], y = listed["at"][1];
      ASSERT_LE(x + width, whole_width);
      ASSERT_LE(y + height, whole_height);
      for (int row = 0; row < height; ++row)
        for (int column = 0; column < width * 4; ++column) {
          std::uint8_t value = rgba[(std::size_t(row) * width) * 4 + column];
          // A see-through pixel is see-through, whatever colour it carries.
          if (rgba[(std::size_t(row) * width + column / 4) * 4 + 3] == 0) value = 0;
          picture.rgba[(std::size_t(y + row) * whole_width + x) * 4 + column] = value;
        }
      WebPFree(rgba);
      (width == whole_width && height == whole_height ? wholes : boxes)++;
    }
    frame = header["frame"];
  }
  void ask(serve::LivePanel& live, std::chrono::milliseconds wait) { take(live.frames_since(frame, wait)); }
};

// Pages that keep up, that skip frames within the changes kept and that
// fall further behind, through a turn (the compasses' cards moving every
// frame) and a gauge made larger, all end with the host's own pictures:
// those a page that joins now is sent whole.
TEST(LivePanel, PagesAtEveryPointEndWithTheHostsPictures) {
  RunningPanel panel(SAMPLE_PANEL);
  Page keeping_up, skipping, far_behind;
  for (int step = 0; step < 45; ++step) {
    const auto hold = [&panel](int token, int value) {
      panel.live.set_token(
          serve::Json::parse("{\"token\": " + std::to_string(token) + ", \"value\": " + std::to_string(value) + "}"));
    };
    hold(81, step * 7 % 360);  // heading
    hold(80, step % 20 - 10);  // bank
    if (step == 25) panel.live.edit_layout(serve::Json::parse(R"({"gauge": "gauge07", "width": 260})"));
    keeping_up.ask(panel.live, std::chrono::milliseconds(1000));
    if (step % 3 == 0) skipping.ask(panel.live, std::chrono::milliseconds(0));
    if (step % 15 == 0) far_behind.ask(panel.live, std::chrono::milliseconds(0));
  }
  const std::size_t wholes_far_behind = far_behind.wholes;
  panel.live.control(serve::Json::parse(R"({"action": "pause"})"));
  for (int step = 0; step < 3; ++step) keeping_up.ask(panel.live, std::chrono::milliseconds(1000));
  // The panel's frames go on, paused: the pages are compared at one frame.
  Page joining;
  for (int tries = 0; tries < 20; ++tries) {
    joining = Page{};
    joining.layout = keeping_up.layout;
    for (Page* page : {&keeping_up, &skipping, &far_behind, &joining})
      page->ask(panel.live, std::chrono::milliseconds(0));
    if (keeping_up.frame == joining.frame && skipping.frame == joining.frame && far_behind.frame == joining.frame)
      break;
  }
  ASSERT_EQ(keeping_up.frame, joining.frame);
  ASSERT_EQ(joining.pictures.size(), 29u);
  EXPECT_EQ(joining.pictures[7].width, 260) << "the HSI at its new size";

  for (const auto& [what, page] :
       {std::pair{"keeping up", &keeping_up}, {"skipping frames", &skipping}, {"far behind", &far_behind}}) {
    SCOPED_TRACE(what);
    ASSERT_EQ(page->pictures.size(), joining.pictures.size());
    for (std::size_t gauge = 0; gauge < joining.pictures.size(); ++gauge) {
      EXPECT_EQ(page->pictures[gauge].width, joining.pictures[gauge].width) << "gauge " << gauge;
      EXPECT_TRUE(page->pictures[gauge].rgba == joining.pictures[gauge].rgba) << "gauge " << gauge;
    }
  }
  EXPECT_GT(keeping_up.boxes, 100u) << "a page that keeps up is sent the boxes that changed";
  EXPECT_GT(skipping.boxes, 0u);
  // Beyond those it joined with; a gauge that changed only within the
  // changes kept is sent its boxes all the same.
  EXPECT_GT(wholes_far_behind, 29u) << "a page further behind than the changes kept is sent whole pictures";
}

// A page held up for a frame or two is sent the frames it missed one an
// answer, each at once, so that it shows every one; further behind, it is
// brought to the newest frame in one answer.
TEST(LivePanel, APageAFrameOrTwoBehindIsSentTheFramesInTurn) {
  RunningPanel panel(SAMPLE_PANEL);
  const auto newest = [&panel]() -> long { return panel.live.live()["frame"]; };
  Page page;
  page.ask(panel.live, std::chrono::milliseconds(1000));
  for (const long behind : {1L, 2L, serve::FRAMES_SENT_IN_TURN + 1, 5L}) {
    SCOPED_TRACE("frames behind: " + std::to_string(behind));
    bool asked_at_that_lag = false;
    // The panel runs on meanwhile: a try in which a frame came between the
    // look and the answer is made again.
    for (int tries = 0; tries < 20 && !asked_at_that_lag; ++tries) {
      while (page.frame != newest()) page.ask(panel.live, std::chrono::milliseconds(0));
      const long from = page.frame;
      ASSERT_TRUE(panel.wait_for([&] { return newest() >= from + behind; }));
      const long before = newest();
      page.ask(panel.live, std::chrono::milliseconds(0));
      if (before != from + behind || newest() != before) continue;
      asked_at_that_lag = true;
      if (behind > serve::FRAMES_SENT_IN_TURN) {
        EXPECT_EQ(page.frame, before);
        continue;
      }
      EXPECT_EQ(page.frame, from + 1);
      if (behind == 2) {
        page.ask(panel.live, std::chrono::milliseconds(0));
        if (newest() == before) {
          EXPECT_EQ(page.frame, from + 2) << "the next frame, there already, comes at once";
        }
      }
    }
    EXPECT_TRUE(asked_at_that_lag);
  }
}

}  // namespace
