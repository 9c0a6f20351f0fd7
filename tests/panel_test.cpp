// A whole panel: panel files as designers write them, scripted flights, and
// chains of gauges that meet through the aircraft model, checked in the
// panel's document and its picture.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webp/demux.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "bitmap.h"
#include "cockpit.h"
#include "flight_script.h"
#include "gauge_test_support.h"
#include "host_error.h"
#include "image.h"
#include "panel_document.h"
#include "panel_file.h"
#include "render.h"
#include "simulator_numbers.h"

using testing_support::expect_refused;
using testing_support::run_host;

namespace {

const std::string SAMPLE_PANEL = std::string(TEST_SOURCE_DIR) + "/../panels/sample.cfg";

// Named after the test too: tests run side by side, and one must not read
// another's file as it is written.
std::string write_file(const std::string& name, const std::string& text) {
  // current_test_info() is null outside a running test, so this may be called only from a test's
  // body. With the test's name in front, the two tests that both write "twice.cfg" get two files.
  // Within one test a second write under the same name replaces the first, as the limits test does
  // with "limit.flight".
  const std::string path =
      std::string(TEST_BINARY_DIR) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file. The text is therefore on disk before the path reaches the host program, which reads
  // it from another process. An existing file is truncated first.
  std::ofstream(path) << text;
  return path;
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened gives an empty string here, not an error, so a test that compares
  // two files has to check that they are not empty. Binary mode keeps the bytes of pictures as
  // they are.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sample panel's document after the steps.
nlohmann::json panel_document(const std::vector<std::string>& steps, const std::string& panel = SAMPLE_PANEL) {
  // The steps go between the fixed arguments and --json with their order kept, which matters to
  // callers that click, let the panel update and click again. Each call runs the host afresh, so
  // the steps are the whole history of the panel whose document comes back.
  std::vector<std::string> args{"panel", panel, "--gauges", GAUGE_DIR};
  args.insert(args.end(), steps.begin(), steps.end());
  args.push_back("--json");
  const auto run = run_host(args);
  // EXPECT is used and not ASSERT because a fatal gtest assertion returns without a value, which a
  // function that returns a document cannot do.
  EXPECT_EQ(run.status, 0) << run.err;
  // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
  // the next line reports with the first 400 characters of the output, and the caller gets an
  // empty object in its place.
  const auto document = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(document.is_discarded()) << run.out.substr(0, 400);
  return document.is_discarded() ? nlohmann::json::object() : document;
}

double token(const nlohmann::json& document, ID number) {
  // The document keeps its tokens as a list of number and value pairs, not as an object keyed by
  // number, so the value has to be searched for. The first entry with the number wins.
  for (const auto& entry : document["tokens"])
    if (entry["token"] == number) return entry["value"].get<double>();
  // A missing token fails the test but does not stop it; the 0 is only there to return something,
  // and the caller's own comparison then runs on it.
  ADD_FAILURE() << "no token " << number;
  return 0;
}

// The gauge's elements that bind the token.
std::vector<nlohmann::json> bound_to(const nlohmann::json& document, const std::string& gauge, ID number) {
  // The elements are copied, so the result may outlive the document. They come in the document's
  // order, which lets a caller compare the i-th element of one run with the i-th of another run of
  // the same panel.
  std::vector<nlohmann::json> found;
  for (const auto& element : document["gauges"][gauge]["document"]["elements"])
    for (const auto& bound : element["tokens"])
      if (bound == number) {
        // Without the break, an element that binds the same token twice, say for both of its axes,
        // would be listed twice and upset callers that count or pair the elements.
        found.push_back(element);
        break;
      }
  return found;
}

const nlohmann::json& element(const nlohmann::json& document, const std::string& gauge, std::size_t index) {
  // This is a reference into the document, which must outlive it, and the index is the element's
  // place in the gauge's own list. operator[] on a const JSON value does not create what is
  // missing: the gauge and the index have to exist.
  return document["gauges"][gauge]["document"]["elements"][index];
}

// The sample panel's lines, as the chains below need them.
const std::string CAUTION = "gauge00", AUTOPILOT = "gauge01", ALTIMETER = "gauge05", TURN_SLIP = "gauge06",
                  HSI = "gauge07", CLIMB_RATE = "gauge08", GYRO_COMPASS = "gauge12", GEAR_HANDLE = "gauge23",
                  GEAR_LIGHTS = "gauge24";

// ---------------------------------------------------------------- panel files

TEST(PanelFile, ReadsADesignersFileWithKeysAndSectionsItDoesNotUse) {
  // The text mixes what a window uses with sections and keys that make no window or gauge: [Window
  // Titles], [VIEWS], [Vcockpit01], position, zorder. It also varies case, indent, spacing and a
  // trailing comment, and writes one coordinate as 5.0, which counts as whole where 10.5 is
  // refused.
  const panel::PanelFile file = panel::parse_panel_text(
      "[Window Titles]\nWindow00=Main\nWindow01=Radios\n\n"
      "[VIEWS]\nVIEW_FORWARD_WINDOWS=MAIN_PANEL\n"
      "[Window00]\nFILE=panel_background.bmp\nsize_mm=1024,768   // the panel's own units\n"
      "position=7\nvisible=1\nident=MAIN_PANEL\nwindow_size_ratio=1.000\nbackground_color=10,20,30\n"
      "zorder=3\nwindow_pos=0.25, 0\nWINDOW_SIZE=0.5,1.000\n  gauge00 = brisa_airspeed!brisa_airspeed,  10, 20\n"
      "gauge01=corvane_horizon!corvane_horizon, 300,20,260\n"
      "gauge02=brisa_clock!brisa_clock, 5.0, 6, 100, 50\n"
      "[Window01]\nsize_mm=200,100\nGauge00=talvo_starter!talvo_starter, 0, 0\n"
      "[Vcockpit01]\nsize_mm=512,512\ngauge00=whatever!whatever, 0,0,10,10\n",
      "designer.cfg");
  // Fatal, because both windows are indexed below. [Window Titles] begins like a window's section
  // and [Vcockpit01] holds a gauge line, yet neither adds a window.
  ASSERT_EQ(file.windows.size(), 2u);
  const panel::Window& main = file.windows[0];
  EXPECT_EQ(main.width, 1024);
  EXPECT_EQ(main.height, 768);
  ASSERT_TRUE(main.background);
  EXPECT_EQ(main.background->b, 30);
  ASSERT_EQ(main.gauges.size(), 3u);
  EXPECT_EQ(main.gauges[0].module, "brisa_airspeed");
  EXPECT_EQ(main.gauges[0].x, 10);
  // A size left off the line is an empty optional, not 0: gauge00 gives neither width nor height,
  // gauge01 gives only its width of 260, and gauge02 gives both. Code that places a gauge can thus
  // tell "not given" from a value.
  EXPECT_FALSE(main.gauges[0].width);
  EXPECT_EQ(main.gauges[1].width, 260);
  EXPECT_FALSE(main.gauges[1].height);
  EXPECT_EQ(main.gauges[2].height, 50);
  EXPECT_EQ(main.gauges[2].line, 20);
  ASSERT_TRUE(main.screen_position && main.screen_size);
  EXPECT_EQ(main.screen_position->x, 0.25);
  EXPECT_EQ(main.screen_size->y, 1.0);
  // The second window gives neither window_pos nor window_size, so its screen position stays empty
  // and does not default to a corner. Its gauge's name, checked next, keeps the capital it was
  // written with even though keys are matched in any case.
  EXPECT_FALSE(file.windows[1].screen_position);
  EXPECT_EQ(file.windows[1].gauges[0].name, "Gauge00");
}

// Where a saved panel file's added and removed gauge lines go, in files
// laid out in the ways designers' files are.
TEST(PanelFile, AddedAndRemovedLinesKeepEveryOtherByte) {
  // The cases and the edits hold pointers to these two, so they must outlive both. The clock has a
  // width and no height, the lamp has neither; the lines written are to end after the last value
  // given, "3, 4, 90" and "5, 6".
  panel::GaugeLine clock{"gauge05", "brisa_clock", "brisa_clock", 3, 4, 90, std::nullopt, 0};
  panel::GaugeLine lamp{"gauge06", "corvane_warning_lamp", "corvane_warning_lamp", 5, 6, std::nullopt, std::nullopt, 0};
  struct Case {
    const char* what;
    std::string text;
    std::set<int> removed;
    std::vector<const panel::GaugeLine*> added;  // into [Window01]
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"after the window's last gauge line, with its indent, the later below",
       "[Window01]\n  gauge00=a!a, 0, 0\n\n  gauge01=b!b, 0, 0 // b\nident=X\n[Window02]\ngauge09=c!c, 0, 0\n",
       {},
       {&clock, &lamp},
       "[Window01]\n  gauge00=a!a, 0, 0\n\n  gauge01=b!b, 0, 0 // b\n  gauge05=brisa_clock!brisa_clock, 3, 4, 90\n"
       "  gauge06=corvane_warning_lamp!corvane_warning_lamp, 5, 6\nident=X\n[Window02]\ngauge09=c!c, 0, 0\n"},
      {"a window without gauges: after its last line; its section named in another case",
       "[window01]\r\nsize_mm=10,10\r\n\r\n; nothing yet\r\n[Window02]\r\n",
       {},
       {&clock},
       "[window01]\r\nsize_mm=10,10\r\ngauge05=brisa_clock!brisa_clock, 3, 4, 90\r\n"
       "\r\n; nothing yet\r\n[Window02]\r\n"},
      {"after the last line of a file without a final line end: that line takes one, the added goes without",
       "\xEF\xBB\xBF[Window01]\r\ngauge00=a!a, 0, 0",
       {},
       {&clock},
       "\xEF\xBB\xBF[Window01]\r\ngauge00=a!a, 0, 0\r\ngauge05=brisa_clock!brisa_clock, 3, 4, 90"},
      {"the window's only gauge line removed and one added in its place",
       "[Window01]\nsize_mm=10,10\ngauge00=a!a, 0, 0\n// end\n",
       {3},
       {&lamp},
       "[Window01]\nsize_mm=10,10\ngauge06=corvane_warning_lamp!corvane_warning_lamp, 5, 6\n// end\n"},
      {"lines removed, the last one without its line end",
       "[Window01]\ngauge00=a!a, 0, 0\ngauge01=b!b, 0, 0\ngauge02=c!c, 0, 0",
       {2, 4},
       {},
       "[Window01]\ngauge01=b!b, 0, 0\n"},
  };
  for (const Case& each : cases) {
    panel::GaugeLineEdits edits;
    edits.removed = each.removed;
    // The window is named "Window01" in every case, also where the text writes [window01], so this
    // relies on sections being matched without regard to case.
    for (const panel::GaugeLine* gauge : each.added) edits.added.push_back({"Window01", gauge});
    EXPECT_EQ(panel::edit_gauge_lines(each.text, edits), each.saved) << each.what;
  }
}

TEST(PanelFile, EachBadLineIsNamedByItsNumber) {
  struct Case {
    const char* gauge_line;
    const char* problem;
  };
  // Each problem is a part of the message, not all of it. The rows stand around the limits: a
  // gauge line has three to five parts, so two and six are refused; a position may be 0 but a size
  // may not; and nan is refused although it compares false with any bound.
  const Case cases[] = {
      {"gauge00=brisa_airspeed, 10, 20", "is not module!gauge"},
      {"gauge00=!brisa_airspeed, 10, 20", "is not module!gauge"},
      {"gauge00=brisa_airspeed!brisa_airspeed, 10", "needs module!gauge, x, y"},
      {"gauge00=brisa_airspeed!brisa_airspeed, 10, 20, 30, 40, 50", "needs module!gauge, x, y"},
      {"gauge00=brisa_airspeed!brisa_airspeed, ten, 20", "'ten' is not a whole number"},
      {"gauge00=brisa_airspeed!brisa_airspeed, 10.5, 20", "'10.5' is not a whole number"},
      {"gauge00=brisa_airspeed!brisa_airspeed, 10, 20, 0", "must be above 0"},
      {"gauge00=brisa_airspeed!brisa_airspeed 240, 190",
       "gauge00: a comma is missing between 'brisa_airspeed!brisa_airspeed' and '240'"},
      {"gauge00=brisa_airspeed!brisa_airspeed, 240 190", "a comma is missing between '240' and '190'"},
      {"size_mm=100", "size_mm"},
      {"background_color=1,2,300", "background_color"},
      {"window_pos=0.5", "window_pos: '0.5' is not X,Y"},
      {"window_pos=0.5,1.5", "from 0 to 1"},
      {"window_pos=-0.1,0", "from 0 to 1"},
      {"window_size=0,0.5", "above 0 and up to 1"},
      {"window_size=0.5,nan", "window_size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauge_line);
    try {
      panel::parse_panel_text(std::string("[Window00]\nsize_mm=100,100\n") + c.gauge_line + "\n", "bad.cfg");
      ADD_FAILURE() << "accepted";
    } catch (const host::HostError& e) {
      // Searching backwards from position 0 can match only at position 0, so this checks that the
      // message starts with the line number, not merely that it holds it.
      EXPECT_EQ(std::string(e.what()).rfind("line 3: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(PanelFile, ASecondLineOfOneGaugeNameInAWindowIsRefusedNamingBoth) {
  const std::string twice = write_file("twice.cfg",
                                       "[Window00]\nsize_mm=400,400\ngauge03=talvo_starter!talvo_starter,0,0\n"
                                       "// moved\nGauge03=brisa_clock!brisa_clock,100,0\n"
                                       "[Window01]\nsize_mm=400,400\ngauge03=brisa_clock!brisa_clock,0,0\n");
  expect_refused({"panel", twice, "--gauges", GAUGE_DIR, "--json"}, twice,
                 "line 5: Gauge03 is already on line 3 of [Window00]");
}

// What a builder's first try gets wrong is read all the same, each slip named
// with its line; the byte-order mark an editor wrote before the first line
// is read past.
TEST(PanelFile, WarnsOfWhatItPassesOverAndOfGaugesOutsideTheirWindows) {
  // gauge01 starts at 2400, right of a window 1600 wide; gauge02 is 100 wide from -500 and so ends
  // at -400. The file uses Windows line ends throughout, which must not end up in the names and
  // values that the warnings quote.
  const std::string path = write_file("slips.cfg",
                                      "\xEF\xBB\xBF[Window00]\r\n"
                                      "size_mm=1600,900\r\n"
                                      "ident=MAIN_PANEL\r\n"
                                      "position=7\r\n"
                                      "gauge00=talvo_starter!talvo_starter, 10, 10\r\n"
                                      "gauge01=talvo_starter!talvo_starter, 2400, 10\r\n"
                                      "gauge02=talvo_starter!talvo_starter, -500, -500, 100\r\n"
                                      "[Windw01]\r\n"
                                      "size_mm=200,200\r\n"
                                      "gauge00=brisa_clock!brisa_clock, 0, 0\r\n"
                                      "[Window Titles]\r\n"
                                      "Window00=Main\r\n"
                                      "[Vcockpit01]\r\n"
                                      "gauge00=brisa_clock!brisa_clock, 0, 0\r\n");
  const auto run = run_host({"panel", path, "--gauges", GAUGE_DIR, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole error output is compared, so silence is checked too: ident, size_mm under the
  // misnamed section, [Window Titles] and [Vcockpit01] draw no warning. The order is fixed as
  // well: what is passed over in reading comes first, then the gauges outside their window.
  EXPECT_EQ(run.err, path + ":4: warning: position= is passed over: not drawn here\n" + path +
                         ":8: warning: [Windw01] is not a window's section, which is named [WindowNN]: its lines are "
                         "passed over\n" +
                         path + ":10: warning: gauge00 is outside any window's section: passed over\n" + path +
                         ":6: warning: gauge01 lies wholly outside [Window00] (1600x900): nothing of it shows\n" +
                         path +
                         ":7: warning: gauge02 lies wholly outside [Window00] (1600x900): nothing of it shows\n");
  // The three gauges of [Window00] are all in the document, also the two that lie outside the
  // window: their warnings are about the picture and do not drop them. The gauge line under
  // [Windw01] places nothing.
  EXPECT_EQ(nlohmann::json::parse(run.out)["gauges"].size(), 3u);
}

// A 24-bit Windows bitmap file, its rows bottom-up and padded to four bytes.
std::string bitmap_file_24(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  // Three bytes a pixel, rounded up to a multiple of four: a row of 4 pixels is 12 bytes and stays
  // 12, a row of 2 pixels is 6 and becomes 8.
  const int row_size = (width * 3 + 3) & ~3;
  // A 14-byte file header and a 40-byte info header, then the rows. Everything starts as zero, so
  // the padding and the header fields not set below, compression among them, are already right.
  std::string bytes(14 + 40 + static_cast<std::size_t>(row_size) * height, '\0');
  // Writes a 32-bit value low byte first, as the format wants it, whatever the byte order of the
  // machine.
  auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  // The offset at which the pixels start, 54, straight after both headers, since a 24-bit bitmap
  // has no palette here. The 40 after it is the info header's own size.
  put32(10, 14 + 40);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  // The number of planes, 1, and the bits per pixel, 24, are 16-bit fields; their high bytes are
  // already zero, so writing the low byte is enough.
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = colour(x, y);
      // A positive height in the header means that the file's first row is the picture's lowest.
      // In a bitmap of 4 by 2, the top row y = 0 goes to 54 + 1 * 12 = 66 and the bottom row to
      // 54.
      const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * row_size + x * 3;
      // colour gives 0xRRGGBB, and the file stores blue, green, red: the low byte goes first.
      bytes[at] = static_cast<char>(rgb);
      bytes[at + 1] = static_cast<char>(rgb >> 8);
      bytes[at + 2] = static_cast<char>(rgb >> 16);
    }
  return bytes;
}

// A window's bitmap, 24-bit or 8-bit and named in any case as the simulator's
// file system allows, fills the window under its gauges, scaled to size_mm.
TEST(PanelFile, AWindowsBitmapFillsTheWindowUnderItsGauges) {
  // Two columns of red and two of blue, 4 by 2 pixels, stretched over a window of 400 by 200: the
  // colours meet at x = 200, which the points checked below keep well away from.
  write_file("halves.bmp", bitmap_file_24(4, 2, [](int x, int) { return x < 2 ? 0xC00000u : 0x0000C0u; }));
  // The other depth: four pixels that all hold palette index 7, the one entry given a colour. A
  // reader that took the index for a colour, or used another entry, would not give this green.
  std::array<std::uint32_t, host::PALETTE_ENTRIES> palette{};
  palette[7] = 0x00A000;
  const auto green = host::bitmap_file(host::encode_dib(2, 2, palette, std::vector<std::uint8_t>(4, 7)));
  write_file("green.bmp", std::string(green.begin(), green.end()));
  // write_file puts the test's name in front, so the panel file must name its bitmaps with it too.
  // The first is written as halves.bmp and asked for as HALVES.BMP, which on a case-sensitive file
  // system is found only by a search that ignores case.
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string path = write_file("bitmaps.cfg", "[Window00]\nsize_mm=400,200\nfile=" + name +
                                                         "_HALVES.BMP\n"
                                                         "gauge00=talvo_starter!talvo_starter, 0, 0, 50\n"
                                                         "[Window01]\nsize_mm=100,100\nbackground_color=0,0,0\nfile=" +
                                                         name +
                                                         "_green.bmp\n"
                                                         "gauge00=talvo_starter!talvo_starter, 0, 0, 10\n");
  const std::string out = std::string(TEST_BINARY_DIR) + "/" + name + ".png";
  const auto run = run_host({"panel", path, "--gauges", GAUGE_DIR, "--out", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const host::Image picture = host::Image::read_png(out);
  struct Expected {
    int x, y;
    std::uint8_t r, g, b;
  };
  // The points avoid the gauges in the top left corners. The second window starts at x = 400,
  // right of the first, so (450, 90) is (50, 90) inside it; green there, not black, shows that the
  // bitmap covers the background_color given in the same section.
  for (const Expected& e : {Expected{100, 190, 0xC0, 0, 0}, Expected{300, 100, 0, 0, 0xC0},
                            Expected{395, 5, 0, 0, 0xC0}, Expected{450, 90, 0, 0xA0, 0}}) {
    const host::Rgba pixel = picture.pixel(e.x, e.y);
    EXPECT_EQ((std::array{pixel.r, pixel.g, pixel.b}), (std::array{e.r, e.g, e.b})) << e.x << "," << e.y;
  }
}

TEST(PanelFile, AWindowsBitmapThatCannotBeReadIsRefusedWithItsLine) {
  write_file("junk.bmp", "not a bitmap at all, only words in a file with a bitmap's name");
  // Byte 28 is the low byte of the bits per pixel: setting it to 16 leaves a file that is well
  // formed but of a depth that is not read. This takes the refusal past the signature, where
  // junk.bmp stops.
  write_file("deep.bmp", bitmap_file_24(2, 2, [](int, int) { return 0u; }).replace(28, 1, 1, '\x10'));
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  struct Case {
    std::string bitmap, problem;
  };
  // none.bmp carries no test name because it was not written. The three cases fail at different
  // stages: finding the file, knowing it as a bitmap, and accepting its depth.
  for (const Case& c :
       {Case{"none.bmp", "line 3: file=none.bmp: not found beside the panel file"},
        Case{name + "_junk.bmp", "line 3: file=" + name + "_junk.bmp: not a Windows bitmap file"},
        Case{name + "_deep.bmp", "line 3: file=" + name + "_deep.bmp: bitmap is not 8 or 24 bits per pixel"}}) {
    SCOPED_TRACE(c.bitmap);
    const std::string path = write_file("bad_bitmap.cfg", "[Window00]\nsize_mm=100,100\nfile=" + c.bitmap +
                                                              "\ngauge00=talvo_starter!talvo_starter, 0, 0\n");
    expect_refused({"panel", path, "--gauges", GAUGE_DIR, "--json"}, path, c.problem);
  }
}

// A window with visible=0 is left out of the picture unless named with
// --window, which draws the windows named alone, hidden or not.
TEST(PanelFile, HiddenWindowsAreDrawnOnlyWhenNamed) {
  const std::string path = write_file("hidden.cfg",
                                      "[Window00]\nsize_mm=400,300\ngauge00=talvo_starter!talvo_starter, 0, 0\n"
                                      "[Window01]\nsize_mm=200,100\nvisible=0\n"
                                      "gauge00=brisa_clock!brisa_clock, 0, 0, 50\n");
  const std::string out = std::string(TEST_BINARY_DIR) + "/HiddenWindowsAreDrawnOnlyWhenNamed.png";
  struct Case {
    std::vector<std::string> windows;
    int width, height;
  };
  // Windows are laid side by side, so the widths add up and the tallest sets the height: 400 + 200
  // by max(300, 100) is 600 by 300. Names given to --window match in any case, as window01 shows.
  for (const Case& c : {Case{{}, 400, 300}, Case{{"--window", "Window01"}, 200, 100},
                        Case{{"--window", "window01", "--window", "Window00"}, 600, 300}}) {
    std::vector<std::string> args{"panel", path, "--gauges", GAUGE_DIR, "--out", out};
    args.insert(args.end(), c.windows.begin(), c.windows.end());
    const auto run = run_host(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Leaving out a hidden window is what the file asks for, so it must not be warned about.
    EXPECT_EQ(run.err, "");
    const host::Image picture = host::Image::read_png(out);
    EXPECT_EQ(picture.width(), c.width) << testing::PrintToString(c.windows);
    EXPECT_EQ(picture.height(), c.height) << testing::PrintToString(c.windows);
  }
  expect_refused({"panel", path, "--gauges", GAUGE_DIR, "--window", "Window07", "--json"}, path,
                 "--window: the panel file has no window [Window07]");
  // With nothing named and nothing visible there is no picture to draw, so the program refuses and
  // says how to go on, and does not write an empty picture.
  const std::string all_hidden = write_file(
      "all_hidden.cfg", "[Window00]\nsize_mm=400,300\nvisible=0\ngauge00=talvo_starter!talvo_starter, 0, 0\n");
  expect_refused({"panel", all_hidden, "--gauges", GAUGE_DIR, "--json"}, all_hidden,
                 "every window with gauges is hidden (visible=0): name one with --window");
  const std::string unclear = write_file("unclear.cfg",
                                         "[Window00]\nsize_mm=400,300\nvisible=yes\n"
                                         "gauge00=talvo_starter!talvo_starter, 0, 0\n");
  expect_refused({"panel", unclear, "--gauges", GAUGE_DIR, "--json"}, unclear, "line 3: visible: 'yes' is not 0 or 1");
}

TEST(PanelFile, TheProgramNamesTheFileAndLineOfAGaugeItCannotFind) {
  const std::string missing_module = write_file(
      "missing_module.cfg", "[Window00]\nsize_mm=400,400\ngauge00=talvo_starter!talvo_starter,0,0\n"
                            "gauge01=no_such_gauge!no_such_gauge, 100, 0\n");
  expect_refused({"panel", missing_module, "--gauges", GAUGE_DIR, "--json"}, missing_module,
                 "line 4: gauge01: module 'no_such_gauge' is not in");
  const std::string wrong_gauge =
      write_file("wrong_gauge.cfg", "[Window00]\nsize_mm=400,400\n\ngauge00=talvo_starter!talvo_stater,0,0\n");
  expect_refused({"panel", wrong_gauge, "--gauges", GAUGE_DIR, "--json"}, wrong_gauge,
                 "line 4: gauge00: talvo_starter.gau holds the gauge 'talvo_starter', not 'talvo_stater'");
  const std::string malformed = write_file("malformed.cfg", "[Window00]\nsize_mm=400,400\ngauge00=talvo_starter\n");
  expect_refused({"panel", malformed, "--gauges", GAUGE_DIR, "--out", "/tmp/never.png"}, malformed, "line 3: ");
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

// The instrument lights' dimmer reaches every gauge of the panel at night;
// a level outside 0 to 1 is refused before anything is drawn.
TEST(PanelPictures, PanelLightDimsTheNightPanel) {
  const std::string png = std::string(TEST_BINARY_DIR) + "/dimmed_panel.png";
  // The sum of the green channel stands for the brightness. Sums can be compared without dividing
  // by the pixels because the runs draw the same panel at the same scale.
  const auto brightness = [&](std::vector<std::string> lighting) {
    std::vector<std::string> args{"panel", SAMPLE_PANEL, "--gauges", GAUGE_DIR, "--scale", "0.25", "--out", png};
    args.insert(args.end(), lighting.begin(), lighting.end());
    const auto run = run_host(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const host::Image picture = host::Image::read_png(png);
    long sum = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) sum += picture.pixel(x, y).g;
    return sum;
  };
  // The bound is 70 %, not 20 %, because the dimmer does not turn down everything: a lit lamp
  // glows as before, and the cabin's own dim light stays on the faces.
  EXPECT_LT(brightness({"--night", "--panel-light", "0.2"}), 0.7 * static_cast<double>(brightness({"--night"})));
  // The picture of the last good run has to go first; otherwise the check at the end would find it
  // and could not tell whether a refused run had drawn anything.
  std::filesystem::remove(png);
  for (const char* command : {"panel", "fly"})
    expect_refused({command, SAMPLE_PANEL, "--gauges", GAUGE_DIR, "--night", "--panel-light", "2", "--out", png},
                   "--panel-light", "'2' is not a level from 0 to 1");
  EXPECT_FALSE(std::filesystem::exists(png));
}

// A module that hands the panel a name outside itself, as it is installed or
// at its fifth update while the panel runs it, stops the panel and names its
// line; the live panel stops serving with the same line.
TEST(PanelFile, AModuleThatHandsThePanelANameOutsideItselfStopsThePanel) {
  // The line number is that of the gauge in the panel file written below, where gauge00 follows
  // the section and its size. The message is the same for both modules, although one hands over
  // the name at installation and the other while it is being updated.
  const std::string problem = "line 3: gauge00: register_var_by_name was passed a name that does not end within the module";
  for (const std::string variant : {"bad_variable_name", "late_bad_variable_name"}) {
    SCOPED_TRACE(variant);
    const std::string panel = write_file(
        variant + ".cfg", "[Window00]\nsize_mm=200,200\ngauge00=bad_" + variant + "!bad_" + variant + ",0,0\n");
    // Ten updates, so that the module that does it at its fifth update gets there; with fewer, it
    // would run without a complaint.
    expect_refused({"panel", panel, "--gauges", BAD_MODULE_DIR, "--update", "10", "--json"}, panel, problem);
    const std::string picture = std::string(TEST_BINARY_DIR) + "/" + variant + ".png";
    expect_refused({"panel", panel, "--gauges", BAD_MODULE_DIR, "--update", "10", "--out", picture}, panel, problem);
    EXPECT_FALSE(std::filesystem::exists(picture));
    // Port 0 lets the system choose a free port, so tests that run side by side do not collide.
    // run_host returns when the program has ended, so the server has to stop by itself for this
    // test to go on.
    const auto served = run_host({"serve", panel, "--gauges", BAD_MODULE_DIR, "--listen", "127.0.0.1:0"});
    EXPECT_EQ(served.status, 2) << served.err;
    EXPECT_NE(served.err.find(problem), std::string::npos) << served.err;
    // A single line end means a single line on the error output: the problem is told once, not
    // again at each update or while stopping.
    EXPECT_EQ(std::count(served.err.begin(), served.err.end(), '\n'), 1) << served.err;
  }
}

// A port another server listens on is refused, even where that server lets
// others share it, as cpp-httplib's own default does.
TEST(PanelFile, ServeRefusesAPortInUse) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  const int yes = 1;
  // Both options are set before bind, since they do not affect a binding already made. With
  // SO_REUSEPORT on this socket, another that sets it too could bind the same port and share its
  // connections, so the refusal must not rest on bind failing for a server that also sets it.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  setsockopt(listener, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in address is still 0 from its initialisation, so the system picks a free one;
  // getsockname below reads back which it was, in network byte order.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string taken = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  expect_refused({"serve", SAMPLE_PANEL, "--gauges", GAUGE_DIR, "--listen", taken}, taken, "the port is in use");
  // The listener stays open until the server's run is over; closed sooner, the port would be free
  // and there would be nothing to refuse.
  close(listener);
}

TEST(PanelFile, TheSamplePanelDrawsEveryGaugeOfTheFolderInItsBox) {
  const auto document = panel_document({});
  std::set<std::string> placed;
  // The names are taken from each gauge's own document, not from its gaugeNN key, so they can be
  // compared with the module files' names. A gauge added to the folder without a line in the
  // sample panel fails the loop below, with the line to add in the message.
  for (const auto& [name, gauge] : document["gauges"].items()) placed.insert(gauge["document"]["gauge"].get<std::string>());
  for (const auto& entry : std::filesystem::directory_iterator(GAUGE_DIR)) {
    if (entry.path().extension() == ".gau") {
      const std::string name = entry.path().stem().string();
      EXPECT_TRUE(placed.contains(name)) << entry.path() << " stands on no line of panels/sample.cfg: give it one, "
                                         << "as gaugeNN=" << name << "!" << name << ", X, Y, WIDTH";
    }
  }
  // Width alone keeps the gauge's proportions: the autopilot is 361 x 137.
  const auto& box = document["gauges"][AUTOPILOT]["box"];
  // A box is x, y, width and height. The panel file gives the width, 420, and the height follows
  // from it: 420 * 137 / 361, about 159.39. It is not rounded to whole pixels.
  EXPECT_EQ(box[2], 420);
  EXPECT_NEAR(box[3].get<double>(), 420.0 * 137 / 361, 1e-9);
  EXPECT_EQ(document["size"], nlohmann::json::array({1600, 900}));
  EXPECT_EQ(document["named_variables"]["caution"], 0);
}

// ---------------------------------------------------------------- flight scripts

TEST(FlightScript, KeyframesAreLinearAndHeadingsTurnTheShortWay) {
  // Token 61 is the airspeed and 81 the heading. The event and the setting stand after a later
  // keyframe on purpose: the lines need not be in order of time.
  const panel::FlightScript script = panel::parse_flight_script(
      "# a turn\n0 airspeed=100 heading=350\n10 airspeed=200 heading=10   # through north\n"
      "5 event 65879 for 1\n2 set selected_heading=90\n");
  // Before the first keyframe the script has no value for the token at all, which is not the same
  // as 0. At 2.5 s the airspeed is a quarter of the way from 100 to 200, so 125.
  EXPECT_FALSE(script.value_at(61, -1));
  EXPECT_EQ(script.value_at(61, 2.5), 125);
  EXPECT_EQ(script.value_at(61, 30), 200);  // the last keyframe's value; the panel then hands the token back
  // From 350 to 10 is 20 degrees to the right, not 340 to the left. Half of it gives 360, kept as
  // 360 and not 0; three quarters give 350 + 15 = 365, brought back to 5.
  EXPECT_NEAR(*script.value_at(81, 5), 360, 1e-9);
  EXPECT_NEAR(*script.value_at(81, 7.5), 5, 1e-9);
  ASSERT_EQ(script.events.size(), 1u);
  EXPECT_EQ(script.events[0].repeat_for, 1);
  // A set line goes to the settings and not among the keyframes: it is made at its moment and does
  // not steer the token afterwards.
  ASSERT_EQ(script.settings.size(), 1u);
  EXPECT_EQ(script.settings[0].token, 107u);
}

// A script's event line names its key event as the gauges' events are
// called, or by number; an unknown name is told as one.
TEST(FlightScript, KeyEventsByName) {
  const panel::FlightScript script =
      panel::parse_flight_script("1 event gear_up\n2 event 66079\n3 event throttle_set -15200 for 1\n");
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].event, 66080u);
  EXPECT_EQ(script.events[1].event, 66079u);
  EXPECT_EQ(script.events[2].event, 65820u);
  // An event's value is an unsigned 32-bit number, so -15200 travels as its two's complement,
  // 4294952096, and whoever carries the event out has to read it back as signed.
  EXPECT_EQ(script.events[2].value, static_cast<UINT32>(-15200));
  // These messages are compared whole. 65879.5 starts like a number and is told off as one, with
  // no suggestion of a name; the misspelt event and the misspelt token each get the nearest name
  // of their own kind.
  const std::pair<const char*, const char*> cases[] = {
      {"1 event gear_upp", "line 1: 'gear_upp' is no key event the model knows (did you mean 'gear_up'?)"},
      {"1 event 65879.5", "line 1: '65879.5' is not a key event number, a whole number from 0 to 4294967295"},
      {"1 event", "line 1: event needs a key event, by name or number"},
      {"1 headng=3", "line 1: 'headng' is no token the model knows (did you mean 'heading'?)"},
  };
  for (const auto& [line, problem] : cases) {
    SCOPED_TRACE(line);
    try {
      panel::parse_flight_script(std::string(line) + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const host::HostError& e) {
      EXPECT_EQ(std::string(e.what()), problem);
    }
  }
}

TEST(FlightScript, EachBadLineIsNamedByItsNumber) {
  // A good line stands before each of these, so the number to report is 2. Among them are a token
  // given twice at one moment, a line with a time and nothing else, and a hold of 3601 seconds,
  // one above the longest allowed.
  const char* cases[] = {"soon airspeed=1",
                         "1 airspeed",
                         "1 nosuchtoken=1",
                         "1 airspeed=fast",
                         "1 event",
                         "1 event 65879 for",
                         "1 event 65879 while 2",
                         "3 airspeed=1 airspeed=2",
                         "1",
                         "1 event 65879 for 3601"};
  for (const char* line : cases) {
    SCOPED_TRACE(line);
    try {
      panel::parse_flight_script(std::string("0 airspeed=0\n") + line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const host::HostError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("line 2: ", 0), 0u) << e.what();
    }
  }
}

// Keyframes steer a token while they last and hand it back after the last
// one: here the bank, against the autopilot's wings-level, and then the
// autopilot has it again. A setting is made once, and the aircraft flies on.
TEST(FlightScript, KeyframesSteerATokenAndThenHandItBack) {
  // The settings put the aircraft in the air with the autopilot engaged, which would keep the bank
  // at 0. The keyframes work against it from second 1 to second 3, so a bank of 10 at second 2,
  // halfway from 0 to 20, shows that the script has the upper hand.
  const panel::FlightScript script = panel::parse_flight_script(
      "0 set altitude=3000 airspeed=160 pitch=3 engine_rpm=80 autopilot=1 parking_brake=0\n"
      "1 bank=0\n3 bank=20\n");
  panel::Cockpit cockpit(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR, script);
  cockpit.run_until(2);
  EXPECT_NEAR(cockpit.aircraft().token(sim::BANK), 10, 1e-9);
  cockpit.run_until(3);
  EXPECT_NEAR(cockpit.aircraft().token(sim::BANK), 20, 1e-9);
  const double heading = cockpit.aircraft().token(sim::HEADING);
  EXPECT_LT(heading, 359);  // banked left: turned left from north
  // Seven seconds after the last keyframe, long enough for the autopilot to roll the wings level
  // again. Both are checked below: the value is back at 0, and the token is no longer marked as
  // held.
  cockpit.run_until(10);
  EXPECT_EQ(cockpit.aircraft().token(sim::BANK), 0);  // the autopilot's again: wings level
  EXPECT_FALSE(cockpit.aircraft().held(sim::BANK));
  EXPECT_NEAR(cockpit.aircraft().token(sim::INDICATED_ALTITUDE), 3000, 100);
}

TEST(FlightScript, APanelSettingIsMadeOnceAndTheAircraftFliesOn) {
  const auto document = panel_document(
      {"--set", "altitude=3000", "--set", "airspeed=160", "--set", "pitch=3", "--set", "bank=20", "--update", "36"});
  // 36 updates are two seconds at 18 a second. The bounds ask for a turn of more than 4 and less
  // than 20 degrees: the bank was set once and not held, yet the aircraft must have flown on with
  // it.
  const double heading = token(document, sim::HEADING);
  EXPECT_GT(heading, 340);  // two seconds of a left turn from north
  EXPECT_LT(heading, 356);
}

// The demo flight, sampled every second as `panel --at` shows it: every
// second of turning goes the way the bank shows, the altitude changes as the
// vertical speed says, the course is set to the runway's before the
// approach, and the aircraft lands on the localizer and stops.
TEST(DemoFlight, EveryInstrumentAgreesWithEveryOtherThroughout) {
  const std::string script_path = std::string(TEST_SOURCE_DIR) + "/../panels/demo.flight";
  const panel::FlightScript script = panel::read_flight_script(script_path);
  panel::Cockpit cockpit(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR, script);
  // Five seconds past the script's end, so that the flight is also sampled after the keyframes
  // have handed their tokens back.
  const int seconds = static_cast<int>(std::ceil(script.end)) + 5;
  // moments[t] holds all tokens at second t. They are copied, because the one cockpit flies on.
  std::vector<std::map<ID, double>> moments;
  for (int t = 0; t <= seconds; ++t) {
    cockpit.run_until(t);
    moments.push_back(cockpit.aircraft().tokens());
  }
  // What `panel --at` prints is the same flight.
  for (int t : {57, 200}) {
    // The command flies straight to t in its own process, while the cockpit above stopped at each
    // second on the way. The values must be equal to the last bit, so stopping must not change the
    // flight and the document must print doubles without loss.
    const auto document = panel_document({"--script", script_path, "--at", std::to_string(t)});
    for (ID id : {sim::HEADING, sim::INDICATED_ALTITUDE, sim::BANK, sim::VERTICAL_SPEED})
      EXPECT_EQ(token(document, id), moments[t].at(id)) << "token " << id << " at " << t;
  }

  bool approach_seen = false, climbed = false, turned_right = false;
  for (int t = 0; t < seconds; ++t) {
    SCOPED_TRACE("from " + std::to_string(t) + " s");
    const auto& now = moments[t];
    const auto& next = moments[t + 1];
    // Turns: the heading goes the way the bank shows, left for a positive bank.
    const double turned = std::fmod(next.at(sim::HEADING) - now.at(sim::HEADING) + 540, 360) - 180;
    // The turn above is brought into -180 to 180, so that passing north is a small turn: from 359
    // to 1 gives -358 + 540 = 182, less 180 is 2. The bank is the mean of both ends, as it may
    // change within the second.
    const double bank = (now.at(sim::BANK) + next.at(sim::BANK)) / 2;
    // Either sign is enough to make the check: a turn without bank and a bank without a turn both
    // give a product of 0 and fail. The small thresholds let noise near straight and level flight
    // pass.
    const bool turning = std::abs(turned) > 0.2,
               banked = std::abs(now.at(sim::BANK)) > 2 && std::abs(next.at(sim::BANK)) > 2;
    if (turning || banked) {
      EXPECT_LT(turned * bank, 0) << "turned " << turned << " with bank " << bank;
    }
    turned_right = turned_right || (turned > 1 && bank < -10);
    // The altitude as the vertical speed says, within 3 ft/s or 20 %.
    const double climb = next.at(sim::INDICATED_ALTITUDE) - now.at(sim::INDICATED_ALTITUDE);
    // The moments are one second apart, so the change in altitude can be compared directly with
    // the mean vertical speed in feet a second. The allowance is 3 up to a speed of 15 and a fifth
    // of the speed above: at 30 it is 6.
    const double said = (now.at(sim::VERTICAL_SPEED) + next.at(sim::VERTICAL_SPEED)) / 2;
    EXPECT_LE(std::abs(climb - said), std::max(3.0, 0.2 * std::abs(said))) << "climbed " << climb << ", said " << said;
    climbed = climbed || said > 20;
    // The course on the runway's heading before the approach mode flies it.
    if (next.at(sim::APPROACH_MODE) == 1 && !approach_seen) {
      // This looks at the first second in which the approach mode is on, so a course corrected
      // later would not pass.
      approach_seen = true;
      EXPECT_EQ(next.at(sim::SELECTED_COURSE), 180);
    }
  }
  // The checks in the loop apply only when something happens; these flags make sure that the
  // flight did climb, turn right and approach, so that the loop cannot pass on an idle flight.
  EXPECT_TRUE(climbed);
  EXPECT_TRUE(turned_right);
  EXPECT_TRUE(approach_seen);
  const auto& end = moments.back();
  EXPECT_EQ(end.at(sim::INDICATED_ALTITUDE), 0);
  EXPECT_EQ(end.at(sim::INDICATED_AIRSPEED), 0);
  EXPECT_NEAR(end.at(sim::HEADING), 180, 1);
  EXPECT_NEAR(end.at(sim::COURSE_DEVIATION), 0, 2);
  EXPECT_EQ(end.at(sim::GEAR_POSITION), 16383);  // landed with the gear down, put there by the approach logic
  EXPECT_EQ(end.at(sim::FLAPS_POSITION), 16384);
}

// Seeking back starts the flight again and flies it to the moment: the same
// aircraft as a flight run straight there.
TEST(FlightScript, SeekingBackFliesTheSameFlightAgain) {
  const panel::FlightScript script = panel::read_flight_script(std::string(TEST_SOURCE_DIR) + "/../panels/demo.flight");
  std::map<ID, double> straight_tokens;
  long straight_cycles = 0;
  {
    panel::Cockpit straight(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR, script);  // one live panel at a time
    straight.run_until(50);
    // Copied out before the block ends, because the cockpit and its aircraft go with it and the
    // second cockpit may be made only then.
    straight_tokens = straight.aircraft().tokens();
    straight_cycles = straight.cycles();
  }
  panel::Cockpit sought(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR, script);
  // The flight goes 20 seconds past the moment and has its bank held by hand before it is sought
  // back, so what either leaves behind in the aircraft, the gauges or the holds would show in the
  // comparison.
  sought.seek(70);
  sought.hold_token(sim::BANK, 30);
  sought.seek(50);
  EXPECT_EQ(sought.time(), 50);
  // The cycles are counted from the start of the flight anew, not added to those flown before
  // seeking back.
  EXPECT_EQ(sought.cycles(), straight_cycles);
  EXPECT_EQ(sought.aircraft().tokens(), straight_tokens);
  EXPECT_FALSE(sought.held_by_hand(sim::BANK));
}

// What a script or a panel file asks for is bounded before any of it is
// done, with a line naming the limit, in panel, fly and serve alike.
TEST(PanelLimits, UnboundedWorkIsRefusedWithItsLimit) {
  const std::string small_panel =
      write_file("small.cfg", "[Window00]\nsize_mm=400,300\ngauge00=talvo_starter!talvo_starter, 0, 0\n");
  std::string held_long = "0 airspeed=0\n";
  for (int i = 0; i < 47; ++i) held_long += std::to_string(i) + " event 65879 for 3600\n";
  std::string many_lines = "[Window00]\nsize_mm=400,300\n";
  for (int i = 0; i < 1001; ++i) many_lines += "gauge" + std::to_string(i) + "=talvo_starter!talvo_starter, 0, 0\n";
  struct Case {
    std::string panel, script, problem;
  };
  // A hold of 1e300 seconds is a valid number that fits no integer, so the limit has to be applied
  // before the length is turned into a count of events. The width of 20000 draws this square gauge
  // 20000 high; the 300 by 301 one is a single unit taller than its window.
  const Case cases[] = {
      {small_panel, "0 event 65879 for 1e7\n", "line 1: an event is held for at most 3600 seconds"},
      {small_panel, "0 event 65879 for 1e300\n", "line 1: an event is held for at most 3600 seconds"},
      {small_panel, held_long, "line 48: the script's events send more than 1000000 key events in all"},
      {write_file("many.cfg", many_lines), "", "line 1003: more than 1000 gauge lines"},
      {write_file("wide.cfg", "[Window00]\nsize_mm=400,300\ngauge00=talvo_starter!talvo_starter, 0, 0, 20000\n"), "",
       "line 3: gauge00: drawn 20000x20000, larger than its window Window00 (400x300)"},
      {write_file("tall.cfg", "[Window00]\nsize_mm=400,300\ngauge00=talvo_starter!talvo_starter, 0, 0, 300, 301\n"), "",
       "larger than its window"},
  };
  const std::string quiet_script = write_file("quiet.flight", "0 airspeed=0\n");
  const std::string out = std::string(TEST_BINARY_DIR) + "/never.webp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // The cases about the panel file have no script of their own and get one without faults, so
    // all cases can be run with the same arguments.
    const std::string script = c.script.empty() ? quiet_script : write_file("limit.flight", c.script);
    const std::vector<std::string> common{"--gauges", GAUGE_DIR, "--script", script};
    std::vector<std::string> panel{"panel", c.panel, "--json"}, fly{"fly", c.panel, "--seconds", "1", "--out", out},
        serve{"serve", c.panel, "--listen", "127.0.0.1:0"};
    for (auto* args : {&panel, &fly, &serve}) {
      args->insert(args->end(), common.begin(), common.end());
      // The refusal has to name the file that holds the fault: the panel for the cases without a
      // script, the script for the others. All three commands must say the same.
      expect_refused(*args, c.script.empty() ? c.panel : script, c.problem);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// ---------------------------------------------------------------- chains through the model

TEST(PanelChains, TheAutopilotsHeadingKnobTurnsEveryHeadingBug) {
  const auto rest = panel_document({});
  // The plus half of the HDG knob, held: the press and ten repeats.
  const auto turned = panel_document({"--hold", AUTOPILOT + ":276,100,10"});
  // A hold is the press and then its repeats, so 10 repeats turn the knob 11 times, one degree
  // each. From 360 this must come round to 11 and not go on to 371.
  EXPECT_EQ(token(turned, 107), 11);  // 360 + 11, round past north
  EXPECT_EQ(turned["gauges"][AUTOPILOT]["document"]["key_events"].size(), 11u);
  for (const std::string& gauge : {AUTOPILOT, HSI, GYRO_COMPASS}) {
    SCOPED_TRACE(gauge);
    const auto before = bound_to(rest, gauge, 107);
    const auto after = bound_to(turned, gauge, 107);
    // Without this, a gauge that no longer binds the token would pass the loop below with nothing
    // checked. The i-th elements of both runs are the same element, as both list them in the
    // gauge's order.
    ASSERT_FALSE(after.empty());
    for (std::size_t i = 0; i < after.size(); ++i) {
      // A readout shows the heading itself, in three digits, while a bug is placed relative to the
      // aircraft's heading; hence 0 before and 11 after for the bug. Its angle is only asked to
      // grow by more than 10.
      if (after[i]["kind"] == "string") {
        EXPECT_EQ(after[i]["text"], "011");
      } else {
        // The bug stands 11 degrees right of the lubber line, on a heading of 360.
        EXPECT_EQ(before[i]["value"], 0);
        EXPECT_EQ(after[i]["value"], 11);
        EXPECT_GT(after[i]["angle"].get<double>(), before[i]["angle"].get<double>() + 10);
      }
    }
  }
  // The gyro compass's own knob turns the same bug back.
  const auto back = panel_document({"--hold", AUTOPILOT + ":276,100,10", "--hold", GYRO_COMPASS + ":235,276,10"});
  // Eleven steps back from 11 end at 360 and not at 0: north is 360 for the selected heading, and
  // the readout shows it so.
  EXPECT_EQ(token(back, 107), 360);
  EXPECT_EQ(bound_to(back, AUTOPILOT, 107)[0]["text"], "360");
}

// The last --set is followed by a cycle, the clock standing, as a probe's
// steps are: the needles show what was set, at the moment asked for.
TEST(PanelChains, ASetIsShownByTheNeedlesAtOnce) {
  // The same value is set by name at rest, by token number after two updates, and at a moment of a
  // flight whose script also steers the aircraft.
  const std::string script = std::string(TEST_SOURCE_DIR) + "/../panels/demo.flight";
  for (const std::vector<std::string>& steps : {std::vector<std::string>{"--set", "airspeed=150"},
                                                {"--update", "2", "--set", "61=150"},
                                                {"--script", script, "--at", "1", "--set", "airspeed=150"}}) {
    SCOPED_TRACE(steps.back());
    const auto document = panel_document(steps);
    EXPECT_EQ(token(document, 61), 150);
    const auto needles = bound_to(document, "gauge03", 61);
    ASSERT_EQ(needles.size(), 1u);
    EXPECT_EQ(needles[0]["value"], 150);
  }
  // The cycle that makes the needles show the setting must not move the clock on: the time is
  // still the 1 second asked for.
  EXPECT_EQ(panel_document({"--script", script, "--at", "1", "--set", "airspeed=150"})["time"], 1);
}

TEST(PanelChains, TheAltimetersKnobMovesBothBarometricWindows) {
  const auto up = panel_document({"--hold", ALTIMETER + ":60,270,4"});
  // The press and four repeats are five steps of one, from 1013 to 1018; the single click on the
  // other side takes one off, to 1012. The two windows bind different tokens, 75 and 76, so the
  // model has to move both for one knob.
  EXPECT_EQ(bound_to(up, ALTIMETER, 75)[0]["text"], "1018");
  EXPECT_EQ(bound_to(up, ALTIMETER, 76)[0]["text"], "30.07");
  const auto down = panel_document({"--click", ALTIMETER + ":20,270"});
  EXPECT_EQ(bound_to(down, ALTIMETER, 75)[0]["text"], "1012");
  EXPECT_EQ(bound_to(down, ALTIMETER, 76)[0]["text"], "29.89");
}

TEST(PanelChains, SupplyOffShowsTheOffFlagsAndLightsTheCaution) {
  const auto on = panel_document({});
  const auto off = panel_document({"--set", "supply_switch=0", "--set", "supply_level=0", "--update", "1"});
  EXPECT_FALSE(element(on, TURN_SLIP, 3)["visible"]);
  EXPECT_FALSE(element(on, CLIMB_RATE, 2)["visible"]);
  EXPECT_EQ(element(on, CAUTION, 1)["image"], 0);
  EXPECT_TRUE(element(off, TURN_SLIP, 3)["visible"]);
  EXPECT_TRUE(element(off, CLIMB_RATE, 2)["visible"]);
  EXPECT_EQ(element(off, CAUTION, 1)["image"], 1);
  // The published flag is the light's own, toggled by a click on it.
  const auto clicked = panel_document({"--click", CAUTION + ":20,10"});
  // The supply is on in this run, so the flag can have gone to 1 only through the click: it is
  // separate from the lamp image checked above.
  EXPECT_EQ(clicked["named_variables"]["caution"], 1);
}

TEST(PanelChains, TheGearLeverSendsTheGearThroughTravelAndTheLightsFollow) {
  struct Moment {
    std::vector<std::string> steps;
    int lever_image, green_image, red_image;  // green 1: lit; red 0: lit
  };
  const std::string up = GEAR_HANDLE + ":20,110", down = GEAR_HANDLE + ":20,30";
  // The rows follow one history further and further. Right after a click the lever has moved but
  // the gear has not arrived, so red is lit; 90 updates, five seconds, are enough for the whole
  // travel either way. Up and locked, both lights are dark.
  const Moment moments[] = {
      {{}, 1, 1, 1},                                       // down and locked
      {{"--click", up}, 0, 0, 0},                          // lever up, the gear in travel
      {{"--click", up, "--update", "90"}, 0, 0, 1},        // up and locked: all dark
      {{"--click", up, "--update", "90", "--click", down}, 1, 0, 0},
      {{"--click", up, "--update", "90", "--click", down, "--update", "90"}, 1, 1, 1},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(testing::PrintToString(m.steps));
    const auto document = panel_document(m.steps);
    EXPECT_EQ(element(document, GEAR_HANDLE, 1)["image"], m.lever_image);
    EXPECT_EQ(element(document, GEAR_LIGHTS, 1)["image"], m.green_image);
    EXPECT_EQ(element(document, GEAR_LIGHTS, 2)["image"], m.red_image);
  }
}

TEST(PanelChains, EveryEventTheGaugesSendHasAnEntry) {
  // Every mouse area of every gauge on the sample panel, and the approach
  // logic's three conditions.
  panel::Cockpit cockpit(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR);
  cockpit.cycle();
  for (panel::PlacedGauge& gauge : cockpit.gauges())
    for (const MOUSERECT* area : gauge.module->mouse_rects()) {
      // The list of mouse areas also holds entries that are not areas to click, such as the one
      // that ends it; only child rectangles have a box to press.
      if (area->rect_type != MOUSE_RECT_CHILD) continue;
      // The middle of the area, in the gauge's own pixels, so that a shared edge cannot hit the
      // neighbour.
      const int x = area->relative_box.x + area->relative_box.width / 2;
      const int y = area->relative_box.y + area->relative_box.height / 2;
      if (area->mouse_flags & MOUSE_LEFTDRAG)
        cockpit.drag(gauge, x, y);
      else
        cockpit.hold(gauge, x, y, 1);
    }
  for (const auto& [token, value] : std::map<ID, double>{
           {103, 1}, {112, 1}, {60, 1}, {61, 150}, {329, 17000}, {326, 16384}})
    cockpit.set_token(token, value);
  cockpit.cycle();
  // Token 60 is 1 in the pass before and 0 in the one that follows, so the logic has to run a
  // cycle in between: no single pass could meet conditions that need both.
  cockpit.set_token(60, 0);
  cockpit.set_token(614, 10);
  cockpit.cycle();
  std::set<ID> sent;
  for (const panel::PlacedGauge& gauge : cockpit.gauges())
    for (const host::KeyEvent& event : gauge.sent) sent.insert(event.event);
  // Makes sure that the clicks really reached the gauges; without it, a panel that sent nothing
  // would have no ignored events either and pass.
  EXPECT_GE(sent.size(), 30u);
  EXPECT_TRUE(sent.contains(65604) && sent.contains(65791) && sent.contains(66065));
  // gtest evaluates the streamed message only on failure, which is when the list is not empty, so
  // its first entry exists whenever it is read.
  EXPECT_TRUE(cockpit.aircraft().ignored_events().empty()) << cockpit.aircraft().ignored_events()[0].event;
}

// Dragged anywhere over its slot, the quadrant's grip stays in the slot: the
// model keeps the throttle within its travel whatever the quadrant sends.
TEST(PanelChains, TheThrottleGripStaysInItsSlotWhereverItIsDragged) {
  struct Drag {
    int row;
    double throttle;
  };
  // Rows of the throttle area, in the quadrant's pixels, 100 a row from 0 at
  // row 166: the lowest rows send more than full reverse.
  const Drag drags[] = {{67, 9900}, {120, 4600}, {166, 0}, {200, -3400}, {240, -4096}, {318, -4096}};
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.row);
    const auto document = panel_document({"--drag", "gauge22:60," + std::to_string(d.row)});
    EXPECT_EQ(token(document, sim::THROTTLE_POSITION), d.throttle);
    // The shift is a pair of x and y, and upwards is negative. Reverse has a quarter of the
    // forward travel, 4096 against 16384, and the slot follows: 155 / 4 = 38.75.
    const double shift = element(document, "gauge22", 1)["shift"][1].get<double>();
    EXPECT_GE(shift, -155.0);  // full power: the grip at the top of the slot
    EXPECT_LE(shift, 38.75);   // full reverse: at the bottom
  }
}

// The approach logic sends speed hold on every pass while its condition
// holds; speed hold is then engaged, whether it was before or not, and the
// landing flaps and gear are out.
TEST(PanelChains, TheApproachLogicLeavesSpeedHoldEngaged) {
  // If the repeated event toggled speed hold, it would flip on each pass and the outcome would
  // depend on how it started and on the number of cycles. Hence both starts, and a check after
  // each of the ten cycles and not just at the end.
  for (double before : {0.0, 1.0}) {
    SCOPED_TRACE(before);
    panel::Cockpit cockpit(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR);
    for (const auto& [token, value] : std::map<ID, double>{{sim::INDICATED_ALTITUDE, 2000},
                                                           {sim::INDICATED_AIRSPEED, 150},
                                                           {sim::AUTOPILOT_ENGAGED, 1},
                                                           {sim::APPROACH_MODE, 1},
                                                           {sim::TWO_STATE_60, 1},
                                                           {sim::VALUE_329, 17000},
                                                           {sim::SPEED_HOLD, before}})
      cockpit.set_token(token, value);
    for (int cycle = 0; cycle < 10; ++cycle) {
      cockpit.cycle();
      EXPECT_EQ(cockpit.aircraft().token(sim::SPEED_HOLD), 1) << cycle;
    }
    EXPECT_EQ(cockpit.aircraft().token(sim::FLAPS_POSITION), 16384);
    EXPECT_EQ(cockpit.aircraft().token(sim::GEAR_LEVER), 1);
    // Three events on each of ten passes make 30. The list of what a gauge sent is kept although
    // the events have been carried out.
    EXPECT_GE(cockpit.gauge("gauge28").sent.size(), 30u);  // three events on every pass
  }
}

// A panel left running carries out its events and lets the panel's list of
// them go: the list's limit is never reached, however long it runs.
TEST(PanelChains, EventsCarriedOutAreNotKeptByThePanel) {
  panel::Cockpit cockpit(panel::read_panel_file(SAMPLE_PANEL), GAUGE_DIR);
  cockpit.cycle();
  panel::PlacedGauge& hsi = cockpit.gauge("gauge07");
  // The areas are picked by position below, so the test stops here if the sample panel has another
  // gauge on this line.
  ASSERT_EQ(hsi.module->name(), "corvane_nav_situation");
  std::vector<const MOUSERECT*> areas;
  for (const MOUSERECT* area : hsi.module->mouse_rects())
    if (area->rect_type == MOUSE_RECT_CHILD) areas.push_back(area);
  // The index counts child areas only, in the module's order. at() throws if there are too few, so
  // a changed gauge fails the test and does not read past the end.
  const PIXBOX heading_up = areas.at(2)->relative_box;  // course up, course down, heading up, heading down
  const double before = cockpit.panel().token(sim::SELECTED_HEADING);
  cockpit.hold(hsi, heading_up.x + 1, heading_up.y + 1, 20);
  // The gauge's own record keeps the press and its 20 repeats, while the panel's list, checked
  // next, must be empty once the events are carried out. The heading must also have changed, or an
  // empty list could mean that they were dropped.
  EXPECT_EQ(hsi.sent.size(), 21u);
  EXPECT_TRUE(cockpit.panel().key_events().empty());
  EXPECT_NE(cockpit.panel().token(sim::SELECTED_HEADING), before);
}

// ---------------------------------------------------------------- time and pictures

const char* SHORT_FLIGHT =
    "0 heading=90 airspeed=0 bank=0\n0.2 event 66300 for 0.6\n1 airspeed=80 heading=120 bank=20 pitch=5\n";

TEST(PanelPictures, TheSameScriptAndClicksGiveTheSamePicture) {
  const std::string script = write_file("short.flight", SHORT_FLIGHT);
  std::string pictures[2];
  for (int i = 0; i < 2; ++i) {
    const std::string out = std::string(TEST_BINARY_DIR) + "/same_" + std::to_string(i) + ".png";
    // 0.7 s lies between two keyframes and within the held event, so interpolation and repeats
    // both take part. The two runs are separate processes, so nothing that differs from run to run
    // may enter the picture.
    const auto run = run_host({"panel", SAMPLE_PANEL, "--gauges", GAUGE_DIR, "--script", script, "--at", "0.7",
                               "--hold", AUTOPILOT + ":276,100,3", "--click", GEAR_HANDLE + ":20,110", "--scale",
                               "0.5", "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    pictures[i] = read_file(out);
  }
  // A picture that was not written reads as an empty string, and two of those would be equal.
  EXPECT_FALSE(pictures[0].empty());
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(PanelPictures, EachFrameOfTheFlightIsThePanelAtThatMoment) {
  const std::string script = write_file("short.flight", SHORT_FLIGHT);
  const std::string webp = std::string(TEST_BINARY_DIR) + "/short.webp";
  const auto flown = run_host({"fly", SAMPLE_PANEL, "--gauges", GAUGE_DIR, "--script", script, "--seconds", "1",
                               "--scale", "0.25", "--out", webp});
  ASSERT_EQ(flown.status, 0) << flown.err;
  const std::string bytes = read_file(webp);
  // The decoder reads from these bytes and does not copy them: bytes must stay alive and unchanged
  // until the decoder is deleted.
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  WebPAnimInfo info;
  ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(info.frame_count, 18u);
  // The first, a middle and the last of the 18 frames. They must stand in rising order, because
  // the decoder only moves forward.
  const int compared[] = {0, 9, 17};
  int frame = 0, timestamp = 0;
  // The decoder owns this buffer and uses it again for the next frame, so a frame has to be
  // compared before the next is fetched.
  uint8_t* rgba = nullptr;
  for (int wanted : compared) {
    // frame counts the frames decoded so far and carries over between the wanted ones: after frame
    // 0 it is 1, and reaching frame 9 takes nine more calls.
    while (frame <= wanted) {
      ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp));
      ++frame;
    }
    SCOPED_TRACE(wanted);
    // The decoder gives the time at which a frame ends: 1000 / 18 rounds to 56 for frame 0, 556
    // for frame 9 and 1000 for frame 17.
    EXPECT_EQ(timestamp, std::lround((wanted + 1) * 1000.0 / 18));  // each frame ends where the next begins
    std::ostringstream at;
    // 17 digits bring the same double back in the other process. With the usual six, 17/18 would
    // become 0.944444, just short of the moment, and the panel could stop one cycle early.
    at.precision(17);
    at << wanted / 18.0;
    const std::string png = std::string(TEST_BINARY_DIR) + "/moment.png";
    const auto drawn = run_host({"panel", SAMPLE_PANEL, "--gauges", GAUGE_DIR, "--script", script, "--at", at.str(),
                                 "--scale", "0.25", "--out", png});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const host::Image picture = host::Image::read_png(png);
    ASSERT_EQ(picture.width(), static_cast<int>(info.canvas_width));
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const host::Rgba p = picture.pixel(x, y);
        // The decoded canvas has four bytes a pixel and no padding between rows, so the width of
        // the picture, checked equal above, is also the row length here.
        const uint8_t* q = rgba + 4 * (y * picture.width() + x);
        differing += p.r != q[0] || p.g != q[1] || p.b != q[2];
      }
    // Not a single pixel may differ, which holds only as long as the animation is encoded without
    // loss.
    EXPECT_EQ(differing, 0);
  }
  WebPAnimDecoderDelete(decoder);
}

}  // namespace

// The picture lays each gauge's kept frame over the windows; it is the panel
// with every gauge drawn straight onto it in its box, byte for byte: at
// scales that put the boxes between whole pixels, by day and at night, and
// with frames kept from one picture to the next. The placements of a module
// placed more than once, at other sizes, draw from its one set of bitmaps
// and come out each as if drawn alone.
TEST(PanelPictures, KeptFramesLaidOverTheWindowsAreTheGaugesDrawnOntoThePanel) {
  const std::string script = write_file("short.flight", SHORT_FLIGHT);
  const std::string twice = write_file("twice.cfg", R"([Window00]
size_mm=760,560
background_color=46,50,54
gauge00=corvane_nav_situation!corvane_nav_situation, 10, 10, 210
gauge01=corvane_horizon!corvane_horizon, 230, 10, 150
gauge02=corvane_nav_situation!corvane_nav_situation, 390, 10, 317
gauge03=corvane_horizon!corvane_horizon, 10, 330, 210
gauge04=brisa_gyro_compass!brisa_gyro_compass, 230, 330, 160
gauge05=brisa_gyro_compass!brisa_gyro_compass, 400, 330, 221
)");
  for (const std::string& panel_file : {SAMPLE_PANEL, twice})
    for (const double scale : {1.0, 0.5, 1.25})
      for (const host::Lighting lighting : {host::Lighting::day, host::Lighting::night}) {
        SCOPED_TRACE(::testing::Message()
                     << panel_file << ", scale " << scale << (lighting == host::Lighting::night ? " night" : ""));
        panel::Cockpit cockpit(panel::read_panel_file(panel_file), GAUGE_DIR, panel::read_flight_script(script));
        // One picture serves all moments of the loop below, so frames it keeps from an earlier
        // moment would show up if they were not drawn again when the gauge changed.
        host::PanelPicture picture = host::picture_of(cockpit, scale);
        // The comparison has a renderer for each placement, also where a module is placed twice,
        // so here nothing is shared between sizes as it is in the picture under test.
        std::vector<std::unique_ptr<host::Renderer>> renderers;
        for (const panel::PlacedGauge& gauge : cockpit.gauges())
          renderers.push_back(std::make_unique<host::Renderer>(*gauge.module));
        for (int moment = 0; moment < 3; ++moment) {
          // The moments are 0, 0.4 and 0.8 s, which cover the start, the middle and nearly the end
          // of the short flight.
          cockpit.run_until(0.4 * moment);
          const host::Image laid = picture.draw(lighting);
          host::Image drawn(picture.width(), picture.height());
          cairo_t* cr = cairo_create(drawn.surface());
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_paint(cr);
          const bool night = lighting == host::Lighting::night;
          for (const auto& place : picture.windows()) {
            // The colour is dereferenced next. It also means that every window of the panels
            // tested, the sample's included, must have a background_color.
            ASSERT_TRUE(place.window->background);
            const host::Paint colour = *place.window->background;
            // At night the windows' background has the cabin's dim, slightly blue light: 46, 50,
            // 54 becomes about 9, 10 and 13.5. These factors must match those of the picture under
            // test.
            cairo_set_source_rgb(cr, colour.r / 255.0 * (night ? 0.20 : 1), colour.g / 255.0 * (night ? 0.20 : 1),
                                 colour.b / 255.0 * (night ? 0.25 : 1));
            cairo_rectangle(cr, place.x, 0, place.window->width * scale, place.window->height * scale);
            cairo_fill(cr);
          }
          for (std::size_t i = 0; i < cockpit.gauges().size(); ++i) {
            // The boxes, the renderers and the cockpit's gauges are in the same order, so one
            // index serves all three. The box is already in picture pixels, with the scale in it.
            const host::GaugeBox& box = picture.boxes()[i];
            const host::Size native = renderers[i]->native_size();
            cairo_save(cr);
            // The move comes before the scaling, so that the box's corner is in picture pixels;
            // the other way round it would be multiplied by the gauge's scale. Saving and
            // restoring keeps both from adding up from gauge to gauge.
            cairo_translate(cr, box.x, box.y);
            cairo_scale(cr, box.width / native.width, box.height / native.height);
            renderers[i]->draw(cr, *cockpit.gauges()[i].instance, lighting);
            cairo_restore(cr);
          }
          cairo_destroy(cr);
          // Cairo may hold drawing back; its pixels may be read directly only after a flush.
          cairo_surface_flush(drawn.surface());
          const int stride = cairo_image_surface_get_stride(laid.surface());
          EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(laid.surface()),
                                   cairo_image_surface_get_data(drawn.surface()),
                                   static_cast<std::size_t>(stride) * laid.height()))
              << "at " << 0.4 * moment << " s";
        }
      }
}

// The picture kept between frames, with only the gauges whose frames changed
// laid again, is the picture drawn whole at every moment, and what changed
// lies inside the boxes it names: on the sample panel, and where gauges
// overlap (the one under another changing, the one over it, both).
TEST(PanelPictures, AKeptPictureLaysOnlyWhatChangedAndIsThePictureDrawnWhole) {
  const std::string script = write_file("short.flight", SHORT_FLIGHT);
  // In the panel's units the horizon spans 20 to 220, the clock 150 to 300 and the starter 250 to
  // 370, so the clock lies over one and under the other. At a scale of 0.75 the clock's left edge
  // falls on 112.5, between two pixels.
  const std::string overlapping = write_file("overlapping.cfg",
                                             "[Window00]\nsize_mm=400,300\nbackground_color=40,60,80\n"
                                             "gauge00=corvane_horizon!corvane_horizon, 20, 20, 200\n"
                                             "gauge01=brisa_clock!brisa_clock, 150, 100, 150\n"
                                             "gauge02=talvo_starter!talvo_starter, 250, 150, 120\n");
  for (const std::string& panel_file : {SAMPLE_PANEL, overlapping})
    for (const host::Lighting lighting : {host::Lighting::day, host::Lighting::night}) {
      SCOPED_TRACE(panel_file + (lighting == host::Lighting::night ? " night" : ""));
      panel::Cockpit cockpit(panel::read_panel_file(panel_file), GAUGE_DIR, panel::read_flight_script(script));
      // Both pictures show the same cockpit: one is updated from frame to frame, the other is
      // drawn whole each time and serves as the truth. They are separate, so that drawing the one
      // does not refresh what the other keeps.
      host::PanelPicture kept = host::picture_of(cockpit, 0.75), whole = host::picture_of(cockpit, 0.75);
      std::vector<host::PixelRect> changed;
      std::vector<std::uint32_t> before;
      for (int frame = 0; frame < 12; ++frame) {
        cockpit.cycle();
        // This is a reference to the kept picture itself, which the next update alters in place.
        // The pixels needed for the next frame's comparison are therefore copied into before at
        // the end of the loop.
        const host::Image& laid = kept.update(lighting, host::FULL_PANEL_LIGHT, changed);
        const host::Image drawn = whole.draw(lighting);
        const int width = laid.width(), height = laid.height();
        auto pixels = [](const host::Image& image, int y) {
          return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image.surface()) +
                                                        y * cairo_image_surface_get_stride(image.surface()));
        };
        std::vector<bool> named(static_cast<std::size_t>(width) * height);
        // Marks the pixels that the update said it changed. The mask is new for each frame, so
        // rectangles of earlier frames excuse nothing.
        for (const host::PixelRect& r : changed)
          for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) named[static_cast<std::size_t>(y) * width + x] = true;
        int unlike = 0, unnamed = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            const std::uint32_t pixel = pixels(laid, y)[x];
            unlike += pixel != pixels(drawn, y)[x];
            // A pixel that changed outside the named rectangles would be missed by whoever sends
            // or redraws only those. There is nothing to compare with on the first frame, when
            // before is still empty.
            if (frame > 0) unnamed += !named[at] && pixel != before[at];
          }
        EXPECT_EQ(unlike, 0) << "frame " << frame;
        EXPECT_EQ(unnamed, 0) << "frame " << frame;
        // Nothing has been laid before the first update, so it names one rectangle and not one for
        // each gauge.
        if (frame == 0) {
          EXPECT_EQ(changed.size(), 1u);
        }
        before.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
          std::copy_n(pixels(laid, y), width, &before[static_cast<std::size_t>(y) * width]);
      }
    }
}

// A gauge shows only inside its window: one hanging off an edge is cut at
// it, over the window beside it as over the black below, and one wholly
// outside shows nowhere; the rest is drawn as onto the panel, byte for byte.
TEST(PanelPictures, AGaugeShowsOnlyInsideItsWindow) {
  // gauge00 is cut at the top left; gauge01 runs from 231 to 351 and so reaches 51 past its
  // window, over the one beside it; gauge02 starts at 310 and is wholly outside. The horizon of
  // [Window01] reaches 240 in a window 200 wide and hangs below it over the black.
  const std::string file = write_file("edges.cfg",
                                      "[Window00]\nsize_mm=300,200\nbackground_color=40,60,80\n"
                                      "gauge00=talvo_starter!talvo_starter, -41, -33, 150\n"
                                      "gauge01=brisa_clock!brisa_clock, 231, 120, 120\n"
                                      "gauge02=talvo_starter!talvo_starter, 310, 20, 50\n"
                                      "[Window01]\nsize_mm=200,150\nbackground_color=90,30,30\n"
                                      "gauge00=corvane_horizon!corvane_horizon, 120, 70, 120\n");
  panel::Cockpit cockpit(panel::read_panel_file(file), GAUGE_DIR);
  for (const double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    host::PanelPicture picture = host::picture_of(cockpit, scale);
    // At least one cycle has to run before the gauges are drawn. Both the picture and the
    // reference below show the state after it, as nothing moves in between.
    cockpit.cycle();
    const host::Image laid = picture.draw(host::Lighting::day);
    host::Image drawn(picture.width(), picture.height());
    cairo_t* cr = cairo_create(drawn.surface());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (const auto& place : picture.windows()) {
      const host::Paint colour = *place.window->background;
      cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
      cairo_rectangle(cr, place.x, 0, place.window->width * scale, place.window->height * scale);
      cairo_fill(cr);
    }
    for (std::size_t i = 0; i < cockpit.gauges().size(); ++i) {
      const panel::PlacedGauge& gauge = cockpit.gauges()[i];
      // The file has these two windows and no other, so a gauge that is not in Window00 belongs to
      // the second place.
      const auto& place = picture.windows()[gauge.window == "Window00" ? 0 : 1];
      host::Renderer renderer(*gauge.module);
      const host::GaugeBox& box = picture.boxes()[i];
      const host::Size native = renderer.native_size();
      cairo_save(cr);
      // The clip is widened to whole pixels: at a scale of 1.25 the second window is 187.5 high
      // and is clipped at 188, so the clip itself softens no edge. It is set before the move and
      // the scaling, while the units are still picture pixels.
      cairo_rectangle(cr, std::floor(place.x), 0,
                      std::ceil(place.x + place.window->width * scale) - std::floor(place.x),
                      std::ceil(place.window->height * scale));
      cairo_clip(cr);
      cairo_translate(cr, box.x, box.y);
      cairo_scale(cr, box.width / native.width, box.height / native.height);
      renderer.draw(cr, *gauge.instance, host::Lighting::day);
      // This also lifts the clip, which cairo can otherwise only narrow, so the next gauge can be
      // cut to its own window.
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(drawn.surface());
    int differing = 0;
    for (int y = 0; y < laid.height(); ++y)
      for (int x = 0; x < laid.width(); ++x) {
        const host::Rgba a = laid.pixel(x, y), b = drawn.pixel(x, y);
        differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
      }
    EXPECT_EQ(differing, 0);
  }
}
