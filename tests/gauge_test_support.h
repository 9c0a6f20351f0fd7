// What the tests share: where the built modules are, running gauge-host as a
// user would, and a panel with one gauge loaded in the test's own process.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gauge_frame.h"
#include "instance.h"
#include "module.h"
#include "panel.h"
#include "render.h"

namespace testing_support {

std::string module_path(const std::string& gauge);
// The names of the gauges the build made, in order.
std::vector<std::string> gauges_built();

struct HostRun {
  int status;
  std::string out;
  std::string err;
};

// Runs gauge-host with the arguments, each passed as it is.
HostRun run_host(const std::vector<std::string>& args);

// In a child just forked: becomes gauge-host run with these arguments.
[[noreturn]] void exec_host(const std::vector<std::string>& args);

// Every token a module's element chains bind and its global bindings read
// (the frame shows those once an instance is installed).
std::set<ID> tokens_read_by(const host::GaugeModule& module);

// The module's global bindings are of these tokens, in this order.
void expect_global_bindings(const host::GaugeModule& module, const std::vector<ID>& tokens);

// gauge-host refuses: exit status 2, nothing on standard output, and one
// line on standard error naming `file` and holding `problem`.
void expect_refused(const std::vector<std::string>& args, const std::string& file, const std::string& problem);

// The probe document of the module at `path` (or of the gauge so named)
// after the steps, read as JSON; the test fails when gauge-host does.
nlohmann::json probe(const std::string& gauge, const std::vector<std::string>& steps = {});

// Every member of `expected` stands in `actual` with the same value, numbers
// compared as numbers, objects member by member and arrays entry by entry;
// members `actual` holds beyond them are not looked at. `where` names the
// place in failure messages.
void expect_includes(const nlohmann::json& actual, const nlohmann::json& expected, const std::string& where = "");

// Whether `actual` holds every member of `expected` so, without failing the test.
bool includes(const nlohmann::json& actual, const nlohmann::json& expected);

// The probe document's elements of one kind, in draw order.
std::vector<nlohmann::json> elements_of_kind(const nlohmann::json& document, const std::string& kind);

// One clickable area of a gauge's mouse-area list, as its table gives it.
struct MouseArea {
  PIXBOX box;
  CursorType cursor;
  FLAGS32 flags;
};

// The gauge's mouse-area list entry for entry: the parent, the tooltip entry
// with `tooltip` (none when null), `areas` in order with a callback each,
// the end of the parent; every other field 0 or none.
void expect_mouse_list(const host::GaugeModule& module, const char* tooltip, std::initializer_list<MouseArea> areas);

// A click at a gauge pixel and the key event it must send, 0 for none.
struct Click {
  int x, y;
  ID event;
};

// Each click, on a gauge of its own, sends its event once with value 0, or nothing.
void expect_clicks(const std::string& gauge, std::initializer_list<Click> clicks);

// Holding the button at (x, y) sends the event for the press and once per
// repeat, with value 0.
void expect_hold_repeats(const std::string& gauge, int x, int y, ID event);

// The gauge shows `tooltip` (none when null) and has no clickable area: a
// click and a held button send nothing.
void expect_nothing_to_click(const std::string& gauge, const char* tooltip, PIXPOINT click, PIXPOINT hold);

// How light a colour looks: green counts most, blue least.
constexpr int luminance(int r, int g, int b) { return (2 * r + 5 * g + b) / 8; }
// The same for a bitmap pixel as 0x00RRGGBB.
constexpr int luminance(std::uint32_t rgb) {
  return luminance(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

// The same for a drawn pixel.
inline int luminance(const host::Rgba& p) { return luminance(p.r, p.g, p.b); }

// A drawn pixel's mean of its three channels.
inline int brightness(const host::Rgba& p) { return (p.r + p.g + p.b) / 3; }

// The pixel holding the point `radius` pixels from (x, y) toward `degrees`,
// clockwise from the right as on the screen; (x, y) is in pixel edges, so a
// pixel's centre is its column and row plus a half.
PIXPOINT pixel_toward(double x, double y, double degrees, double radius);

// The brightest drawn pixel, by `brightness`, on the ray from `pivot` toward
// `degrees`, from `from` to `to` pixels out in half-pixel steps: where a
// pointer drawn in that direction must show.
int brightest_along(const host::Image& image, PIXPOINT pivot, double degrees, double from, double to);

// A pointer as drawn: its element, its pivot on the gauge, and the stretch
// of its length, in pixels from the pivot, that must show.
struct DrawnPointer {
  std::size_t element;
  PIXPOINT pivot;
  double from, to;
};

// The gauge drawn with the token at each of `values`: each pointer is bright
// (above 180) along its direction for the value drawn, and dark (below 100)
// along its directions for each of the other values.
void expect_pointers_drawn_toward_their_values(const std::string& gauge, ID token, const std::vector<double>& values,
                                               std::initializer_list<DrawnPointer> pointers);

// A bitmap pixel as its three channels.
struct Colour {
  int r, g, b;
  int luminance() const { return testing_support::luminance(r, g, b); }
};
Colour pixel(const host::Bitmap& bitmap, int x, int y);

// The module carries each bitmap at its size.
struct BitmapExtent {
  ID id;
  int width, height;
};
void expect_bitmap_extents(const host::GaugeModule& module, std::initializer_list<BitmapExtent> extents);

// The smallest box holding every pixel of the bitmap that `wanted` picks,
// inclusive on all four sides; left > right when none is picked.
struct PixelBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
PixelBox pixel_extent(const host::Bitmap& bitmap, const std::function<bool(std::uint32_t)>& wanted);

// A sprite frame's window colour, through which its texture is seen.
inline bool window_pixel(std::uint32_t rgb) { return rgb == 0x010101u; }
// Anything but the transparent pure black.
inline bool drawn_pixel(std::uint32_t rgb) { return rgb != 0u; }

// The picked pixels of the module's bitmap `id` fill exactly `expected`.
void expect_pixel_extent(const host::GaugeModule& module, ID id, const std::function<bool(std::uint32_t)>& wanted,
                         PixelBox expected);

// One element of a gauge's chain as its table gives it.
struct ChainEntry {
  ElementType kind;
  ID resource;
  PIXPOINT position;
  PIXPOINT offset;
  FLAGS32 flags;
};

// The gauge's element chain entry for entry, from the background: kind,
// bitmap, position, offset and image flags as declared, each element's
// next-element list holding just the next one and the last one's absent,
// every failure list empty and the special-instrumentation flags 0.
void expect_element_chain(const host::GaugeModule& module, std::initializer_list<ChainEntry> chain);

// A needle's calibration table as stored, entry for entry (degrees 0 in each).
struct TableEntry {
  int x, y;
  double value;
};
void expect_calibration_table(const ELEMENT_NEEDLE& needle, const std::vector<TableEntry>& table);

// The background pixel `radius` pixels from a needle's pivot, in the
// direction the panel points the needle for `value`: where that value's mark
// must be painted.
Colour dial_pixel_toward(const host::GaugeModule& module, const ELEMENT_NEEDLE& needle, double value, double radius);

// Luminance above which a dial pixel is a painted mark, and below which it is the dial's dark face.
inline constexpr int MARK_LUMINANCE = 150;
inline constexpr int GAP_LUMINANCE = 60;

// How light a mark must be and how dark a gap, where a dial asks for other than the usual.
struct MarkLuminance {
  int mark_above = MARK_LUMINANCE;
  int gap_below = GAP_LUMINANCE;
};

// Where the needle points for each of `marks`, `radius` pixels out, the dial
// is light (a painted mark); for each of `gaps` it is dark.
void expect_marks_toward(const host::GaugeModule& module, const ELEMENT_NEEDLE& needle, double radius,
                         const std::vector<double>& marks, const std::vector<double>& gaps = {},
                         MarkLuminance luminance = {});

// A test with the sound library's stand-in in place of "GaugeSound" in this
// process, its calls logged to a file of the test's own (ctest runs the tests
// side by side), read back as one text.
class SoundDoubleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void use_double();
  // "GaugeSound" names a file that is not there.
  static void use_missing_library();
  static bool sound_loaded();
  // Every line logged since the test began, or since the last clear_log.
  static std::string log();
  static void clear_log();
  // A line of the test's own, in its place among the stand-in's.
  static void note(const std::string& line);

 private:
  static inline std::string log_path_;
};

// A panel with one module loaded and one instance installed.
struct LoadedGauge {
  explicit LoadedGauge(const std::string& gauge);
  host::Panel panel;
  host::GaugeModule module;
  host::GaugeInstance instance;

  const host::ElementState& element(std::size_t index) const { return instance.elements().at(index); }
  // The module's record of element `index`, as the kind it is declared.
  template <class Record>
  const Record& record(std::size_t index) const {
    return *reinterpret_cast<const Record*>(module.elements().at(index));
  }
  // Sets tokens, then runs one host cycle.
  void cycle_with(std::initializer_list<std::pair<ID, double>> tokens);
  std::vector<host::KeyEvent> events() const { return panel.key_events(); }
};

// The instrument's supply as an OFF flag reads it, and whether the flag shows then.
struct SupplyCase {
  const char* what;
  double level, supply_switch;
  bool flag_shown;
};

// Cycle after cycle with the supply level (626) and switch (364) of each case,
// in order, the OFF flag at element `flag` (an icon on bitmap `bitmap` with no
// token of its own) is lit and shows or hides, drawing its image 0.
void expect_off_flag(const std::string& gauge, std::size_t flag, ID bitmap, std::initializer_list<SupplyCase> cases);

// A gauge of its own, drawn after one host cycle with the tokens set, matches
// the golden image `file` (see golden_images.h).
void expect_drawing_matches_golden(const std::string& gauge, std::initializer_list<std::pair<ID, double>> tokens,
                                   const std::string& file, const host::RenderOptions& options = {});

// An icon's record: its token, the stepping switch and its two images.
void expect_icon_record(const ELEMENT_ICON& icon, ID token);

// A string's record as its table gives it: the one token, its box, colours,
// font and weight; the other two slots, the highlight and background colours
// and the font size 0, the default character set and the frame's text flags.
struct StringRecord {
  ID token;
  PIXPOINT box;
  UINT32 colour;
  const char* font;
  SINT32 weight;
};
void expect_string_record(const ELEMENT_STRING& string, const StringRecord& expected);

// The token and scale of one axis of a slider or sprite.
struct AxisRecord {
  ID token;
  double scale;
};

// A sprite's record: each of its three axes, and its texture drawn at its own size.
void expect_sprite_record(const ELEMENT_SPRITE& sprite, AxisRecord x, AxisRecord y, AxisRecord angle);

// A slider's record: each of its two axes.
void expect_slider_record(const ELEMENT_SLIDER& slider, AxisRecord x, AxisRecord y);

}  // namespace testing_support
