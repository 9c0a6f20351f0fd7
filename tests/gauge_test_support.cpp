/*
 * Supplies the shared checks that gauge tests are built from. Some load a gauge module in this
 * process through LoadedGauge, drive it with token values, clicks or holds, and compare its
 * records, events or rendered images with what the test expects. Others start the host program as
 * a child process and judge its exit status, text output and JSON. Failures are reported through
 * GoogleTest macros inside the helpers, so an ASSERT ends just the helper it stands in and the
 * calling test carries on. The sound fixture steers the library lookup through environment
 * variables, which it clears again after each test.
 */
#include "gauge_test_support.h"

#include <algorithm>
#include <filesystem>

#include "element_slots.h"
#include "golden_images.h"
#include "platform_library.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

std::string module_path(const std::string& gauge) { return std::string(GAUGE_DIR) + "/" + gauge + ".gau"; }

// The names come back without directory or extension, in the form module_path takes. They are
// sorted because directory_iterator promises no order.
std::vector<std::string> gauges_built() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GAUGE_DIR))
    if (entry.path().extension() == ".gau") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
// A file that can't be opened yields an empty string rather than an error, so callers can't tell a
// missing file from an empty one.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// Replaces the current process and does not return. The argv entries borrow the characters of
// args, which stay alive until execv, and the list must end in a null pointer. If execv fails,
// _exit leaves with 127 without running exit handlers or flushing stdio buffers copied from the
// parent.
void exec_host(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(GAUGE_HOST)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(GAUGE_HOST, argv.data());
  _exit(127);
}

// Runs the host to completion and returns its status and both output streams. Output goes to
// temporary files rather than pipes, so a child that writes a lot can't block while the parent
// sits in waitpid.
HostRun run_host(const std::vector<std::string>& args) {
  char out_template[] = "/tmp/gauge-host-out-XXXXXX";
  char err_template[] = "/tmp/gauge-host-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  const pid_t pid = fork();
  // Just the child enters this branch, and exec_host never returns from it, so the code below runs
  // in the parent alone.
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    exec_host(args);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out_fd);
  close(err_fd);
  // A normal exit gives its own code, and death by a signal gives 128 plus the signal number, so
  // signal 11 reads as 139. The files are reopened by name because the descriptors share their
  // offset with the child, which has left it at the end of what it wrote.
  HostRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), slurp(out_template),
              slurp(err_template)};
  std::remove(out_template);
  std::remove(err_template);
  return run;
}

// Builds the full list the module should hold and compares it entry by entry. With a tooltip and
// two areas that is five entries: parent, tooltip text, child, child, end of parent. A null
// tooltip means there is no tooltip entry and the module itself must report none.
void expect_mouse_list(const host::GaugeModule& module, const char* tooltip, std::initializer_list<MouseArea> areas) {
  struct Entry {
    MouseRectType type;
    MouseArea area;
  };
  constexpr MouseArea none{{0, 0, 0, 0}, CURSOR_NONE, 0};
  std::vector<Entry> expected{{MOUSE_RECT_PARENT, none}};
  if (tooltip) expected.push_back({MOUSE_RECT_TOOLTIP_TEXT, none});
  for (const MouseArea& area : areas) expected.push_back({MOUSE_RECT_CHILD, area});
  expected.push_back({MOUSE_RECT_END_PARENT, none});

  const auto& rects = module.mouse_rects();
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(rects.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("mouse-area entry " + std::to_string(i));
    const MOUSERECT& r = *rects[i];
    const Entry& e = expected[i];
    EXPECT_EQ(r.rect_type, e.type);
    EXPECT_EQ(r.relative_box.x, e.area.box.x);
    EXPECT_EQ(r.relative_box.y, e.area.box.y);
    EXPECT_EQ(r.relative_box.width, e.area.box.width);
    EXPECT_EQ(r.relative_box.height, e.area.box.height);
    EXPECT_EQ(r.cursor, e.area.cursor);
    EXPECT_EQ(r.mouse_flags, e.area.flags);
    EXPECT_EQ(r.help_id, 0u);
    EXPECT_EQ(r.event_id, 0u);
    // Tooltip entries are checked for their text. For the others, a mouse function must be present
    // on child entries and absent on the parent and end markers.
    if (e.type == MOUSE_RECT_TOOLTIP_TEXT)
      EXPECT_STREQ(r.tooltip_text, tooltip);
    else
      EXPECT_EQ(r.mouse_function != nullptr, e.type == MOUSE_RECT_CHILD);
  }
  if (tooltip) {
    EXPECT_STREQ(module.tooltip(), tooltip);
  } else {
    EXPECT_EQ(module.tooltip(), nullptr);
  }
}

// Compares a drawing with its recorded image, allowing for small rendering differences. When
// UPDATE_GOLDEN is set, to whatever value, the drawing overwrites the recording and nothing is
// compared.
void expect_matches_golden(const host::Image& drawn, const std::string& file) {
  // A pixel differs when a channel is off by more than this.
  constexpr int PIXEL_TOLERANCE = 16;
  constexpr double DIFFERING_SHARE = 0.005;
  const std::string golden = std::string(TEST_SOURCE_DIR) + "/golden/" + file;
  if (std::getenv("UPDATE_GOLDEN")) {
    drawn.write_png(golden);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; run with UPDATE_GOLDEN=1 to record it";
  const host::Image recorded = host::Image::read_png(golden);
  // Equal dimensions are required first, since the loop reads both images at the same coordinates.
  ASSERT_EQ(drawn.width(), recorded.width());
  ASSERT_EQ(drawn.height(), recorded.height());
  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const host::Rgba p = drawn.pixel(x, y), q = recorded.pixel(x, y);
      // The largest difference over the four channels decides, alpha included. A pixel off by 16
      // in one channel still passes; one off by 17 counts as differing.
      const int worst = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      if (worst > PIXEL_TOLERANCE) ++differing;
    }
  // The limit grows with the area but never drops below four pixels. A 200 by 200 drawing may
  // differ in 200 pixels, while a 20 by 20 one would get 2 from the share and so gets 4.
  const int allowed = std::max(4, static_cast<int>(DIFFERING_SHARE * drawn.width() * drawn.height()));
  if (differing > allowed) drawn.write_png(std::string(TEST_BINARY_DIR) + "/drawn_" + file);
  EXPECT_LE(differing, allowed) << "the drawing is kept as drawn_" << file << " in " << TEST_BINARY_DIR;
}

// Each click gets a freshly loaded gauge, so events from one click can't be counted for the next.
// A zero event in the table means the click must send nothing; otherwise exactly one event with
// value 0 is expected.
void expect_clicks(const std::string& gauge, std::initializer_list<Click> clicks) {
  for (const Click& c : clicks) {
    SCOPED_TRACE(::testing::Message() << gauge << " clicked at " << c.x << "," << c.y);
    LoadedGauge g(gauge);
    g.instance.click(c.x, c.y);
    const auto events = g.events();
    ASSERT_EQ(events.size(), c.event ? 1u : 0u);
    if (c.event) {
      EXPECT_EQ(events[0].event, c.event);
      EXPECT_EQ(events[0].value, 0u);
    }
  }
}

// A hold must send the event once for the press and once more per repeat: 0 repeats give 1 event
// and 12 give 13. The gauge is reloaded for each count so that the totals don't add up.
void expect_hold_repeats(const std::string& gauge, int x, int y, ID event) {
  for (int repeats : {0, 1, 4, 12}) {
    SCOPED_TRACE(::testing::Message() << gauge << " held at " << x << "," << y << " for " << repeats << " repeats");
    LoadedGauge g(gauge);
    g.instance.hold(x, y, repeats);
    ASSERT_EQ(g.events().size(), static_cast<std::size_t>(repeats + 1));
    for (const auto& e : g.events()) {
      EXPECT_EQ(e.event, event);
      EXPECT_EQ(e.value, 0u);
    }
  }
}

// A refusal means exit status 2, nothing on standard output, and an error text with exactly one
// newline that mentions both the file and the problem.
void expect_refused(const std::vector<std::string>& args, const std::string& file, const std::string& problem) {
  const auto run = run_host(args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A gauge containing a slash is used as a path as it stands; a bare name is looked up through
// module_path.
nlohmann::json probe(const std::string& gauge, const std::vector<std::string>& steps) {
  std::vector<std::string> args{"probe", gauge.find('/') == std::string::npos ? module_path(gauge) : gauge};
  args.insert(args.end(), steps.begin(), steps.end());
  const auto run = run_host(args);
  EXPECT_EQ(run.status, 0) << run.err;
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value. That is
  // reported as a failure and replaced by an empty object, which callers can still query for keys.
  const auto document = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(document.is_discarded()) << "not JSON:\n" << run.out;
  return document.is_discarded() ? nlohmann::json::object() : document;
}

// Objects may hold more keys than expected, but arrays must match in length and order, and their
// elements are compared by the same rules. So {"a":1} is included in {"a":1,"b":2}, while [1] is
// not included in [1,2]. The where text grows with the recursion into a path such as "the
// document.elements[2].kind", which names the spot in a failure.
void expect_includes(const nlohmann::json& actual, const nlohmann::json& expected, const std::string& where) {
  const std::string here = where.empty() ? "the document" : where;
  if (expected.is_object()) {
    ASSERT_TRUE(actual.is_object()) << here << " is " << actual.dump() << ", not an object";
    for (const auto& [key, value] : expected.items()) {
      // The key must be known to exist before actual[key] below, because indexing a const JSON
      // object with a missing key is undefined.
      ASSERT_TRUE(actual.contains(key)) << here << " has no \"" << key << "\": " << actual.dump();
      expect_includes(actual[key], value, here + "." + key);
    }
  } else if (expected.is_array()) {
    ASSERT_TRUE(actual.is_array()) << here << " is " << actual.dump() << ", not an array";
    ASSERT_EQ(actual.size(), expected.size()) << here << ": " << actual.dump();
    for (std::size_t i = 0; i < expected.size(); ++i)
      expect_includes(actual[i], expected[i], here + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(actual, expected) << here;
  }
}

// Applies the matching rules of expect_includes but answers with a bool and records no failure, so
// it can be used to search. A change to the rules in one has to be made in the other as well.
bool includes(const nlohmann::json& actual, const nlohmann::json& expected) {
  if (expected.is_object()) {
    if (!actual.is_object()) return false;
    for (const auto& [key, value] : expected.items())
      if (!actual.contains(key) || !includes(actual[key], value)) return false;
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!includes(actual[i], expected[i])) return false;
    return true;
  }
  return actual == expected;
}

// Returns copies in document order. A document without "elements" gives an empty list, and an
// element without "kind" is treated as having an empty one.
std::vector<nlohmann::json> elements_of_kind(const nlohmann::json& document, const std::string& kind) {
  std::vector<nlohmann::json> found;
  if (document.contains("elements"))
    for (const auto& element : document["elements"])
      if (element.value("kind", "") == kind) found.push_back(element);
  return found;
}

void expect_bitmap_extents(const host::GaugeModule& module, std::initializer_list<BitmapExtent> extents) {
  for (const BitmapExtent& e : extents) {
    SCOPED_TRACE(::testing::Message() << "bitmap 0x" << std::hex << e.id);
    const host::Bitmap* bitmap = module.bitmap(e.id);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, e.width);
    EXPECT_EQ(bitmap->height, e.height);
  }
}

// Finds the smallest box around the wanted pixels, with all four edges inclusive: matches at x 3
// and x 7 give left 3 and right 7. The min and max steps widen the box from PixelBox's default
// values, which are also what comes back when no pixel matches.
PixelBox pixel_extent(const host::Bitmap& bitmap, const std::function<bool(std::uint32_t)>& wanted) {
  PixelBox box;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      if (wanted(bitmap.at(x, y))) {
        box.left = std::min(box.left, x), box.top = std::min(box.top, y);
        box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

void expect_pixel_extent(const host::GaugeModule& module, ID id, const std::function<bool(std::uint32_t)>& wanted,
                         PixelBox expected) {
  SCOPED_TRACE(::testing::Message() << "bitmap 0x" << std::hex << id);
  const host::Bitmap* bitmap = module.bitmap(id);
  ASSERT_NE(bitmap, nullptr);
  const PixelBox box = pixel_extent(*bitmap, wanted);
  EXPECT_EQ(box.left, expected.left);
  EXPECT_EQ(box.top, expected.top);
  EXPECT_EQ(box.right, expected.right);
  EXPECT_EQ(box.bottom, expected.bottom);
}

// Checks the elements in module order and also that they are linked in one straight line. For
// three elements, the first must point to a list holding the second and a null, the second to a
// list holding the third and a null, and the third to no list at all.
void expect_element_chain(const host::GaugeModule& module, std::initializer_list<ChainEntry> chain) {
  const auto& elements = module.elements();
  ASSERT_EQ(elements.size(), chain.size());
  std::size_t i = 0;
  for (const ChainEntry& expected : chain) {
    SCOPED_TRACE("element " + std::to_string(i));
    const ELEMENT_HEADER& e = *elements[i];
    EXPECT_EQ(e.element_type, expected.kind);
    EXPECT_EQ(e.resource_id, expected.resource);
    EXPECT_EQ(e.position.x, expected.position.x);
    EXPECT_EQ(e.position.y, expected.position.y);
    EXPECT_EQ(e.offset.x, expected.offset.x);
    EXPECT_EQ(e.offset.y, expected.offset.y);
    EXPECT_EQ(e.image_flags, expected.flags);
    EXPECT_EQ(e.special_instrumentation_flags, 0u);
    // This compares addresses: each element must point back at the header of this very module. The
    // cast is there just to reach header() from a const reference.
    EXPECT_EQ(e.gauge_header, &const_cast<host::GaugeModule&>(module).header());
    ASSERT_NE(e.failure_list, nullptr);
    EXPECT_EQ(e.failure_list[0].key, 0);
    EXPECT_EQ(e.failure_list[0].action, 0);
    // The increment moves i to the following element, so elements[i] below is the expected
    // successor and the else branch is reached at the last element.
    if (++i < elements.size()) {
      ASSERT_NE(e.next_element, nullptr);
      EXPECT_EQ(e.next_element[0], elements[i]);
      EXPECT_EQ(e.next_element[1], nullptr);
    } else {
      EXPECT_EQ(e.next_element, nullptr);
    }
  }
}

// The count and pointer are checked before the table is indexed. Values are compared exactly,
// without tolerance, and the degrees field of each entry must be zero.
void expect_calibration_table(const ELEMENT_NEEDLE& needle, const std::vector<TableEntry>& table) {
  ASSERT_EQ(needle.nonlinearity_count, static_cast<SINT32>(table.size()));
  ASSERT_NE(needle.nonlinearity, nullptr);
  SINT32 i = 0;
  for (const TableEntry& expected : table) {
    SCOPED_TRACE("table entry " + std::to_string(i));
    const NONLINEARITY& entry = needle.nonlinearity[i++];
    EXPECT_EQ(entry.point.x, expected.x);
    EXPECT_EQ(entry.point.y, expected.y);
    EXPECT_EQ(entry.value, expected.value);
    EXPECT_EQ(entry.degrees, 0.0);
  }
}

// Samples one background pixel per value, at the given radius in the direction the needle would
// take for that value. Marks must be brighter than one threshold and gaps darker than the other,
// both strictly.
void expect_marks_toward(const host::GaugeModule& module, const ELEMENT_NEEDLE& needle, double radius,
                         const std::vector<double>& marks, const std::vector<double>& gaps,
                         MarkLuminance luminance) {
  for (double value : marks)
    EXPECT_GT(dial_pixel_toward(module, needle, value, radius).luminance(), luminance.mark_above)
        << "no mark at " << value;
  for (double value : gaps)
    EXPECT_LT(dial_pixel_toward(module, needle, value, radius).luminance(), luminance.gap_below)
        << "no gap at " << value;
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the top byte is dropped. For
// example, 0xFF8040 gives 255, 128, 64.
Colour pixel(const host::Bitmap& bitmap, int x, int y) {
  const std::uint32_t c = bitmap.at(x, y);
  return {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
}

// Zero degrees points toward larger x and 90 toward larger y. From 50.5, 50.5 at 0 degrees and
// radius 10 the point 60.5, 50.5 falls in pixel 60, 50. floor keeps that rule for negative
// coordinates, where a plain cast would turn -0.5 into 0 instead of -1.
PIXPOINT pixel_toward(double x, double y, double degrees, double radius) {
  const double a = degrees * std::numbers::pi / 180;
  return {static_cast<SINT32>(std::floor(x + radius * std::cos(a))), static_cast<SINT32>(std::floor(y + radius * std::sin(a)))};
}

// Takes the angle from the needle's own calibration table through the host's needle_angle, then
// reads the bitmap of the module's first element, which serves as the background. The needle's
// position is used directly as a pixel position in that bitmap.
Colour dial_pixel_toward(const host::GaugeModule& module, const ELEMENT_NEEDLE& needle, double value, double radius) {
  const PIXPOINT pivot = needle.header.position;
  const double degrees = host::needle_angle(
      {needle.nonlinearity, static_cast<std::size_t>(needle.nonlinearity_count)}, pivot, value);
  const host::Bitmap& background = *module.bitmap(module.elements().front()->resource_id);
  // Adding a half starts the ray at the centre of the pivot pixel rather than at its corner.
  const PIXPOINT at = pixel_toward(pivot.x + 0.5, pivot.y + 0.5, degrees, radius);
  return pixel(background, at.x, at.y);
}

// The log file is named after the running test, so tests with different names don't mix their
// lines. The path has to be set before clear_log, which removes a log left by an earlier run.
void SoundDoubleTest::SetUp() {
  log_path_ = std::string(TEST_BINARY_DIR) + "/sound_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
  clear_log();
  setenv(platform::SOUND_LOG_VARIABLE, log_path_.c_str(), 1);
  use_double();
}

// The environment belongs to the whole process, so without this later tests would inherit the log
// and library settings.
void SoundDoubleTest::TearDown() {
  unsetenv(platform::SOUND_LOG_VARIABLE);
  unsetenv(platform::SOUND_LIBRARY_VARIABLE);
}

// The final 1 overwrites an existing value, so a test can switch between this and
// use_missing_library.
void SoundDoubleTest::use_double() { setenv(platform::SOUND_LIBRARY_VARIABLE, SOUND_DOUBLE, 1); }

void SoundDoubleTest::use_missing_library() {
  setenv(platform::SOUND_LIBRARY_VARIABLE, "/nonexistent/libGaugeSound.so", 1);
}

bool SoundDoubleTest::sound_loaded() { return platform::find_library(platform::SOUND_LIBRARY) != nullptr; }

std::string SoundDoubleTest::log() { return slurp(log_path_); }

// Removing a file that isn't there is not an error, so this works before the first line has been
// logged.
void SoundDoubleTest::clear_log() { std::filesystem::remove(log_path_); }

// Append mode keeps the lines already logged. The temporary stream closes at the end of the
// statement, so the line is in the file when a following log() reads it.
void SoundDoubleTest::note(const std::string& line) { std::ofstream(log_path_, std::ios::app) << line << "\n"; }

// The module is given the panel and the instance is given the module. Members are built in the
// order the class declares them, not the order written here, so panel, module and instance must be
// declared in that sequence.
LoadedGauge::LoadedGauge(const std::string& gauge) : module(module_path(gauge), panel), instance(module) {}

// All tokens are set before the single cycle, so the gauge sees the new values together. Tokens
// not listed are left as they are, which matters when a gauge is cycled repeatedly.
void LoadedGauge::cycle_with(std::initializer_list<std::pair<ID, double>> tokens) {
  for (const auto& [token, value] : tokens) panel.set_token(token, value);
  instance.cycle();
}

void expect_drawing_matches_golden(const std::string& gauge, std::initializer_list<std::pair<ID, double>> tokens,
                                   const std::string& file, const host::RenderOptions& options) {
  LoadedGauge g(gauge);
  host::Renderer renderer(g.module);
  g.cycle_with(tokens);
  expect_matches_golden(renderer.render(g.instance, options), file);
}

void expect_icon_record(const ELEMENT_ICON& icon, ID token) {
  EXPECT_EQ(icon.source_var.id, token);
  EXPECT_EQ(icon.switch_type, 3);
  EXPECT_EQ(icon.switch_count, 2);
}

// Just the first source variable may be bound; the other two must be zero. The flags, character
// set and size checked at the end are the same for every record passed here.
void expect_string_record(const ELEMENT_STRING& string, const StringRecord& expected) {
  EXPECT_EQ(string.source_var[0].id, expected.token);
  EXPECT_EQ(string.source_var[1].id, 0u);
  EXPECT_EQ(string.source_var[2].id, 0u);
  EXPECT_EQ(string.box_size.x, expected.box.x);
  EXPECT_EQ(string.box_size.y, expected.box.y);
  EXPECT_EQ(string.fg_color, expected.colour);
  EXPECT_EQ(string.bg_color, 0u);
  EXPECT_EQ(string.hilite_color, 0u);
  EXPECT_STREQ(string.font_name, expected.font);
  EXPECT_EQ(string.font_weight, expected.weight);
  EXPECT_EQ(string.char_set, 1);
  EXPECT_EQ(string.font_size, 0);
  EXPECT_EQ(string.draw_text_flags, 0x4240u);
}

void expect_sprite_record(const ELEMENT_SPRITE& sprite, AxisRecord x, AxisRecord y, AxisRecord angle) {
  EXPECT_EQ(sprite.x.source_var.id, x.token);
  EXPECT_EQ(sprite.x.scale, x.scale);
  EXPECT_EQ(sprite.y.source_var.id, y.token);
  EXPECT_EQ(sprite.y.scale, y.scale);
  EXPECT_EQ(sprite.angle.source_var.id, angle.token);
  EXPECT_EQ(sprite.angle.scale, angle.scale);
  EXPECT_EQ(sprite.texture_scale_x, 1.0f);
  EXPECT_EQ(sprite.texture_scale_y, 1.0f);
}

// Walks outward from the centre of the pivot pixel in half-pixel steps and includes both ends, so
// 10 to 12 takes five samples. If from is greater than to, no sample is taken and the result is 0.
int brightest_along(const host::Image& image, PIXPOINT pivot, double degrees, double from, double to) {
  int best = 0;
  for (double r = from; r <= to; r += 0.5) {
    const PIXPOINT at = pixel_toward(pivot.x + 0.5, pivot.y + 0.5, degrees, r);
    best = std::max(best, brightness(image.pixel(at.x, at.y)));
  }
  return best;
}

// Proves that each pointer is drawn where its value says and nowhere else among the values. With
// three values there are nine pairs of image and direction per pointer: three must be bright and
// six dark. The values must therefore be distinct and far enough apart that a pointer drawn at one
// doesn't reach the ray of another.
void expect_pointers_drawn_toward_their_values(const std::string& gauge, ID token, const std::vector<double>& values,
                                               std::initializer_list<DrawnPointer> pointers) {
  LoadedGauge g(gauge);
  host::Renderer renderer(g.module);
  std::vector<host::Image> images;
  // Indexed by pointer first and then by value. The angles are collected for all values before
  // checking starts, because each image is also searched in the directions of values drawn after
  // it.
  std::vector<std::vector<double>> angles(pointers.size());
  for (double value : values) {
    g.cycle_with({{token, value}});
    images.push_back(renderer.render(g.instance));
    std::size_t p = 0;
    for (const DrawnPointer& pointer : pointers) angles[p++].push_back(g.element(pointer.element).angle);
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t j = 0; j < images.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << gauge << " drawn at " << values[i] << ", looking toward " << values[j]);
      std::size_t p = 0;
      for (const DrawnPointer& pointer : pointers) {
        SCOPED_TRACE(::testing::Message() << "element " << pointer.element);
        const int seen = brightest_along(images[i], pointer.pivot, angles[p++][j], pointer.from, pointer.to);
        if (i == j) {
          EXPECT_GT(seen, 180);
        } else {
          EXPECT_LT(seen, 100);
        }
      }
    }
}

// The mouse list must hold no child areas, and a click followed by a hold with three repeats must
// send nothing. Both act on the same gauge, so the one check at the end covers them together.
void expect_nothing_to_click(const std::string& gauge, const char* tooltip, PIXPOINT click, PIXPOINT hold) {
  LoadedGauge g(gauge);
  expect_mouse_list(g.module, tooltip, {});
  g.instance.click(click.x, click.y);
  g.instance.hold(hold.x, hold.y, 3);
  EXPECT_TRUE(g.events().empty());
}

void expect_slider_record(const ELEMENT_SLIDER& slider, AxisRecord x, AxisRecord y) {
  EXPECT_EQ(slider.x.source_var.id, x.token);
  EXPECT_EQ(slider.x.scale, x.scale);
  EXPECT_EQ(slider.y.source_var.id, y.token);
  EXPECT_EQ(slider.y.scale, y.scale);
}

// Runs all cases in order on one loaded gauge, so the flag also has to change correctly from the
// state the previous case left behind.
void expect_off_flag(const std::string& gauge, std::size_t flag, ID bitmap, std::initializer_list<SupplyCase> cases) {
  constexpr ID SUPPLY_LEVEL = 626, SUPPLY_SWITCH = 364;
  LoadedGauge g(gauge);
  for (const SupplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    g.cycle_with({{SUPPLY_LEVEL, c.level}, {SUPPLY_SWITCH, c.supply_switch}});
    EXPECT_EQ(g.element(flag).visible, c.flag_shown);
    // The whole flag word is compared, so a stray bit fails too. IMAGE_HIDDEN must be set exactly
    // when the flag is not shown, in step with visible above.
    EXPECT_EQ(g.element(flag).element->image_flags, IMAGE_DIAL | IMAGE_USE_BRIGHT | (c.flag_shown ? 0 : IMAGE_HIDDEN));
    EXPECT_EQ(g.element(flag).values[0], 0.0);
    EXPECT_EQ(g.element(flag).image, 0);
    EXPECT_EQ(g.element(flag).resource_drawn, bitmap);
  }
}

// Joins the tokens bound in the slots of each element with the module's global bindings. The set
// drops duplicates, so a token read in several places appears once.
std::set<ID> tokens_read_by(const host::GaugeModule& module) {
  std::set<ID> tokens;
  for (const ELEMENT_HEADER* e : module.elements())
    for (const host::ElementSlot& slot : host::ElementSlots(e)) tokens.insert(slot.binding->id);
  for (const MODULE_VAR& binding : module.global_bindings()) tokens.insert(binding.id);
  tokens.erase(0);  // no token bound
  return tokens;
}

// Compares whole lists, so the order of the bindings and any repeats count, unlike in
// tokens_read_by.
void expect_global_bindings(const host::GaugeModule& module, const std::vector<ID>& tokens) {
  std::vector<ID> bound;
  for (const MODULE_VAR& binding : module.global_bindings()) bound.push_back(binding.id);
  EXPECT_EQ(bound, tokens);
}

}  // namespace testing_support
