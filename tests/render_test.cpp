// The panel's drawing of each element kind, shown on small fixture modules,
// and the render and sheet commands of gauge-host.
//
// Golden images: see golden_images.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gauge_test_support.h"
#include "golden_images.h"
#include "render.h"

namespace fs = std::filesystem;
using host::Rgba;
using testing_support::run_host;

namespace {

// Names given here carry no folder or extension: "fixture_offset_needle" becomes
// TEST_GAUGE_DIR/fixture_offset_needle.gau. The same path serves fixtures loaded in-process and
// the arguments handed to gauge-host.
std::string fixture_path(const std::string& name) { return std::string(TEST_GAUGE_DIR) + "/" + name + ".gau"; }

// One fixture on a panel of its own, drawn after each host cycle.
struct DrawnFixture {
  // The panel is not in the list but is default-constructed first, being the first member, so the
  // module can be handed it.
  explicit DrawnFixture(const std::string& name) : module(fixture_path(name), panel), instance(module), renderer(module) {}

  // Tokens are set before the cycle so that the picture shows their effect. They stay on the panel
  // afterwards, so a later call on the same fixture names just the tokens it changes, and an empty
  // list draws the same state again.
  host::Image draw_with(std::initializer_list<std::pair<ID, double>> tokens, const host::RenderOptions& options = {}) {
    for (const auto& [token, value] : tokens) panel.set_token(token, value);
    instance.cycle();
    return renderer.render(instance, options);
  }

  // Declaration order is construction order: the module is built on the panel, the instance and
  // renderer on the module. Moving a member up would hand a constructor an object not yet built.
  // Destruction runs the other way, so what the others were built on goes last.
  host::Panel panel;
  host::GaugeModule module;
  host::GaugeInstance instance;
  host::Renderer renderer;
};

// Packs a pixel as 0xRRGGBB, the form of the constants below: r 255, g 255, b 0 gives 0xFFFF00.
// Alpha is dropped, so code comparing the result has to check it separately.
std::uint32_t rgb(const Rgba& p) { return std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b; }

constexpr std::uint32_t RED = 0xFF0000, BLUE = 0x0000FF, WHITE = 0xFFFFFF, GREY = 0x808080, GREEN = 0x00FF00,
                        YELLOW = 0xFFFF00, DARK_GREY = 0x404040;

// Reads as `colour` within what bilinear sampling on a pixel centre leaves.
::testing::AssertionResult looks(const host::Image& image, int x, int y, std::uint32_t colour, int tolerance = 0) {
  const Rgba p = image.pixel(x, y);
  // Taken apart by channel, since a tolerance on the packed number would let a small step in red
  // count as 65536. With DARK_GREY and a tolerance of 8, each channel may lie from 56 to 72.
  const int want[] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
  const int got[] = {p.r, p.g, p.b};
  // Alpha has to be exactly 255 whatever the tolerance, so a see-through pixel fails even when its
  // colour is right.
  for (int c = 0; c < 3; ++c)
    if (std::abs(want[c] - got[c]) > tolerance || p.a != 255)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << rgb(p) << " alpha "
                                           << std::dec << int(p.a) << ", expected " << std::hex << colour;
  return ::testing::AssertionSuccess();
}

// Sprite tokens: 10 shifts the texture along its x, 12 turns it (degrees
// counterclockwise). The frame sits at (5, 5), 30 pixels square, centre
// (20, 20): a white rim 3 pixels wide, the window in rows 8..19, open below.
// The texture is red left of its centre, blue right of it, with a black
// square at texture (40..43, 20..23).
struct SpriteCase {
  const char* what;
  double shift;
  double turn;
  // Points to probe as (x, y) in the drawn picture, each with the colour expected there.
  std::vector<std::pair<std::pair<int, int>, std::uint32_t>> pixels;
};

// Every drawing object is gone once the tests are done.
class FontCaches : public ::testing::Environment {
 public:
  // googletest calls this after the last test has run. The fixtures are local to their tests, so
  // their renderers have been destroyed by then.
  void TearDown() override { host::release_font_caches(); }
};
// The variable exists just so that the registration runs during static initialisation, before the
// tests start. googletest takes ownership of the environment, so nothing here deletes it.
const auto* const font_caches = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace

TEST(SpriteDrawing, TextureIsSeenOnlyThroughTheWindowUnderItsFrame) {
  DrawnFixture sprite("fixture_sprite_window");
  // The probes follow the line between red and blue, which rests at column 20. Shifted by 6 it
  // stands at column 26, so 24 is red and 27 blue. Turned by 90 it lies level at row 20, just
  // below the window's rows 8..19, which are therefore all blue. A shift of 6 then lifts it to row
  // 14, leaving row 10 blue and row 17 red.
  const SpriteCase cases[] = {
      {"at rest", 0, 0,
       {{{12, 12}, RED}, {{28, 12}, BLUE}, {{12, 25}, GREY}, {{28, 25}, GREY}, {{2, 2}, GREY}, {{38, 20}, GREY},
        {{5, 5}, WHITE}, {{6, 30}, WHITE}, {{30, 11}, GREY}}},
      {"shifted right along its own x", 6, 0, {{{24, 12}, RED}, {{27, 12}, BLUE}, {{24, 25}, GREY}}},
      {"turned a quarter counterclockwise: the blue right half comes to the top", 0, 90,
       {{{12, 12}, BLUE}, {{28, 12}, BLUE}, {{20, 25}, GREY}}},
      {"turned a quarter clockwise", 0, -90, {{{12, 12}, RED}, {{28, 12}, RED}}},
      {"turned, then shifted along its turned x, which points up", 6, 90, {{{20, 10}, BLUE}, {{20, 17}, RED}}},
  };
  for (const SpriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tokens are set for each case, because the fixture is shared and would otherwise keep
    // the previous case's shift or turn.
    const host::Image image = sprite.draw_with({{10, c.shift}, {12, c.turn}});
    ASSERT_EQ(image.width(), 40);
    for (const auto& [point, colour] : c.pixels) EXPECT_TRUE(looks(image, point.first, point.second, colour));
  }
}

TEST(NeedleDrawing, TurnsAboutAPivotOutsideItsBitmap) {
  // Pivot at (30, 30); the 20 x 4 bitmap starts 10 pixels out from it.
  DrawnFixture needle("fixture_offset_needle");
  // At 0 the bitmap covers columns 40..59 and rows 28..31, so the dark points at (39, 30), (45,
  // 27) and (45, 32) lie one pixel outside it. At 90 it hangs below the pivot in rows 40..59. At
  // 45, (40, 40) is about 14 pixels from the pivot and lit, while (33, 33) is about 4 away, in the
  // gap.
  struct {
    double value;
    std::vector<std::pair<int, int>> lit;
    std::vector<std::pair<int, int>> dark;
  } const cases[] = {
      {0, {{40, 29}, {59, 30}, {45, 28}, {45, 31}}, {{30, 30}, {35, 30}, {39, 30}, {45, 27}, {45, 32}, {30, 45}}},
      {90, {{30, 45}, {29, 59}}, {{30, 35}, {45, 30}}},
      {45, {{47, 47}, {40, 40}}, {{33, 33}, {45, 30}, {30, 45}}},
      // Beyond the table the end step's rate goes on: -45 points up and right.
      {-45, {{47, 12}}, {{33, 26}, {47, 47}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const host::Image image = needle.draw_with({{20, c.value}});
    // The tolerance of 2 leaves room for rounding when the turned bitmap is sampled; the points
    // are chosen where the needle fully covers the pixel or misses it.
    for (const auto& [x, y] : c.lit) EXPECT_TRUE(looks(image, x, y, WHITE, 2));
    for (const auto& [x, y] : c.dark) EXPECT_TRUE(looks(image, x, y, DARK_GREY, 2));
  }
}

// The dial's marks are painted about the pivot pixel's centre and the needle
// bitmap about its own pivot pixel's centre: turned a quarter, a half or
// three quarters, the needle is the one at rest turned about that point.
TEST(NeedleDrawing, TurnsAboutThePivotPixelsCentre) {
  DrawnFixture needle("fixture_offset_needle");
  // The reference comes from the same fixture and renderer, so only the value of token 20 differs
  // between the pictures compared.
  const host::Image at_rest = needle.draw_with({{20, 0}});
  constexpr int PIVOT = 30;
  struct {
    double value;
    int turns;  // quarter turns clockwise
  } const cases[] = {{90, 1}, {180, 2}, {270, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const host::Image turned = needle.draw_with({{20, c.value}});
    // Mismatches are counted and checked once per angle, so a needle that is off gives one failure
    // instead of thousands.
    int mismatched = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        // A quarter turn clockwise about the centre of pixel (30, 30).
        int tx = x, ty = y;
        // Each pass is one quarter turn. Starting from (45, 30), the first gives (30, 45), the
        // second (15, 30) and the third (30, 15).
        for (int k = 0; k < c.turns; ++k) {
          // Both offsets are taken before either coordinate is overwritten; working from tx and ty
          // directly would mix the new column with the old row.
          const int dx = tx - PIVOT, dy = ty - PIVOT;
          tx = PIVOT - dy, ty = PIVOT + dx;
        }
        // The picture is 60 pixels wide, so pixel 30 is not its middle and some pixels turn out of
        // it: (0, 0) goes to (60, 0) after one quarter. Those have no counterpart to compare.
        if (tx < 0 || ty < 0 || tx >= 60 || ty >= 60) continue;
        mismatched += !looks(turned, tx, ty, rgb(at_rest.pixel(x, y)), 2);
      }
    EXPECT_EQ(mismatched, 0);
  }
}

TEST(IconDrawing, HiddenFlagLeavesOutOnlyItsOwnElement) {
  DrawnFixture icons("fixture_hidden_icon");
  host::Image image = icons.draw_with({{30, 0}, {31, 0}});
  EXPECT_TRUE(looks(image, 5, 5, GREEN));
  EXPECT_TRUE(looks(image, 20, 20, YELLOW));

  // Token 31 keeps its 0 from the first draw, so the second lamp should look unchanged.
  image = icons.draw_with({{30, 1}});
  // A hidden element keeps its place in the list, so the first lamp is still at index 1 and the
  // second at index 2.
  EXPECT_FALSE(icons.instance.elements()[1].visible);
  EXPECT_TRUE(looks(image, 5, 5, GREY));
  EXPECT_TRUE(looks(image, 20, 20, YELLOW)) << "the element after a hidden one is drawn";

  image = icons.draw_with({{30, 0}});
  EXPECT_TRUE(looks(image, 5, 5, GREEN)) << "cleared again, the lamp is back";

  // The second lamp carries no image 1: selecting it draws nothing.
  image = icons.draw_with({{31, 1}});
  // With nothing drawn for the second lamp, the grey background shows at its place.
  EXPECT_EQ(icons.instance.elements()[2].resource_drawn, NO_RESOURCE);
  EXPECT_TRUE(looks(image, 20, 20, GREY));
}

// At night the instrument lights flood the background, dimmer than day but
// far above the cabin's own light; the first lamp, lit by its callback in
// pure green, glows as by day; the luminous one takes their warm light.
TEST(IconDrawing, NightLightsTheFacesGlowsLitLampsAndWarmsLuminousElements) {
  DrawnFixture icons("fixture_hidden_icon");
  const host::Image day = icons.draw_with({{30, 0}, {31, 0}});
  // No tokens are given, so the panel still holds the day picture's values and the lighting is
  // what differs.
  const host::Image night = icons.draw_with({}, {.lighting = host::Lighting::night});
  const Rgba face = night.pixel(1, 1), glowing_lamp = night.pixel(5, 5), lit_lamp = night.pixel(20, 20);
  // The two bounds leave a band: a day value of 128 has to come out between 65 and 89 at night.
  EXPECT_LT(face.r, day.pixel(1, 1).r * 0.7);
  EXPECT_GT(face.r, day.pixel(1, 1).r / 2);
  EXPECT_EQ(glowing_lamp.g, day.pixel(5, 5).g);
  EXPECT_GE(lit_lamp.r, 240) << "a luminous element keeps its brightness";
  EXPECT_LT(lit_lamp.b, lit_lamp.r) << "and takes the panel lights' warm colour";
  EXPECT_EQ(lit_lamp.a, 255);
}

namespace {

struct Ink {
  int pixels = 0;
  // The bounds start inside out, so the first pixel found sets all four. If none is found, left
  // stays huge and right stays -1, which fails the position checks instead of passing them by
  // accident.
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

// Where an image differs from the plain dark grey background.
Ink ink_in(const host::Image& image, int x0, int y0, int x1, int y1) {
  Ink ink;
  // x1 and y1 are exclusive: a box at (4, 4) of 30 x 14 is passed as 4, 4, 34, 18.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!looks(image, x, y, DARK_GREY, 8)) {
        ++ink.pixels;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

}  // namespace

TEST(StringDrawing, TextStaysInsideItsBox) {
  // Counter box (4, 4) 30 x 14, display box (4, 22) 52 x 14 on a 60 x 40 background.
  DrawnFixture strings("fixture_clipped_string");
  // The second number has two more digits, so it puts more text past the same box edge.
  for (double counter : {12345.0, 1234567.0}) {
    SCOPED_TRACE(counter);
    const host::Image image = strings.draw_with({{40, counter}, {41, 29.92}});
    // The element holds the whole number even when it does not fit; the cutting happens in the
    // drawing, not in the text.
    ASSERT_EQ(strings.instance.elements()[1].text, counter < 1e6 ? "12345" : "1234567");
    // The two boxes share no pixels, being rows 4..17 and 22..35, so their counts add up to the
    // whole picture's count only if no ink lies elsewhere.
    const Ink all = ink_in(image, 0, 0, 60, 40);
    const Ink in_counter = ink_in(image, 4, 4, 34, 18);
    const Ink in_display = ink_in(image, 4, 22, 56, 36);
    EXPECT_EQ(all.pixels, in_counter.pixels + in_display.pixels) << "nothing is drawn outside the boxes";
    EXPECT_LE(in_counter.left, 6) << "left-aligned";
    EXPECT_GE(in_counter.right, 31) << "the text runs on to the box's edge, cut there";
    EXPECT_GE(in_counter.bottom - in_counter.top + 1, 9) << "digits fitted to the box height";
    EXPECT_GT(in_display.pixels, 40);
  }
  // Only the counter is set again; token 41 keeps 29.92 from the loop.
  const host::Image image = strings.draw_with({{40, 12345}});
  const Ink counter = ink_in(image, 4, 4, 34, 18);
  // Counts pixels close to full yellow, leaving out blended glyph edges. If no ink was found, top
  // lies below bottom, the loops do not run and the count of 0 fails the check.
  int yellowish = 0;
  for (int y = counter.top; y <= counter.bottom; ++y)
    for (int x = counter.left; x <= counter.right; ++x)
      if (looks(image, x, y, YELLOW, 12)) ++yellowish;
  EXPECT_GT(yellowish, 10) << "in the declared colour";
}

// ---------------------------------------------------------------- golden images

namespace {

struct GoldenCase {
  const char* file;
  const char* fixture;
  // Tokens not listed stay as a newly built panel has them.
  std::vector<std::pair<ID, double>> tokens;
  host::RenderOptions options;
};

}  // namespace

TEST(GoldenImages, FixturesDrawAsRecorded) {
  const GoldenCase cases[] = {
      {"sprite_window_shifted_and_turned.png", "fixture_sprite_window", {{10, 4}, {12, 30}}, {}},
      {"sprite_window_turned_scaled_night.png", "fixture_sprite_window", {{10, -3}, {11, 2}, {12, -60}},
       {.width = 100, .height = 100, .lighting = host::Lighting::night}},
      {"offset_needle_at_60_scaled.png", "fixture_offset_needle", {{20, 60}}, {.width = 120, .height = 120}},
      {"clipped_string.png", "fixture_clipped_string", {{40, 12345}, {41, 29.92}}, {}},
      {"clipped_string_night_scaled.png", "fixture_clipped_string", {{40, 12345}, {41, 29.92}},
       {.width = 120, .height = 80, .lighting = host::Lighting::night}},
      {"hidden_icon_night.png", "fixture_hidden_icon", {}, {.lighting = host::Lighting::night}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A new fixture for each case keeps tokens of one picture out of the next, such as token 11,
    // which just one of the sprite cases sets.
    DrawnFixture fixture(c.fixture);
    // These are the steps of draw_with, written out because its initializer_list parameter cannot
    // take a vector.
    for (const auto& [token, value] : c.tokens) fixture.panel.set_token(token, value);
    fixture.instance.cycle();
    const host::Image drawn = fixture.renderer.render(fixture.instance, c.options);
    testing_support::expect_matches_golden(drawn, c.file);
  }
}

// ---------------------------------------------------------------- commands

namespace {

// A folder of its own for one test's output, empty at the start.
fs::path output_folder(const std::string& test) {
  const fs::path folder = fs::path(TEST_BINARY_DIR) / ("render_output_" + test);
  // Files from an earlier run would upset the tests that compare the folder's whole contents.
  // Removing a folder that does not exist is no error.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  // Gives bare names of direct entries, subfolders included, in no set order; a test expecting
  // several has to sort them.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(RenderCommand, WritesTheLastInstanceAtTheAskedSize) {
  const fs::path folder = output_folder("render");
  const std::string out = (folder / "needle.png").string();
  const auto run = run_host({"render", fixture_path("fixture_offset_needle"), "--set", "20=90", "--update", "--size",
                             "90x120", "--night", "--out", out});
  // Stops the test here on failure, since the checks below need the file.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(files_in(folder), std::vector<std::string>{"needle.png"});
  // The 60 x 60 picture is stretched by 1.5 across and 2 down. Pixel (45, 100) thus comes from
  // about (30, 50), on the needle hanging below the pivot, and (70, 60) from about (46, 30), on
  // the bare dial.
  const host::Image image = host::Image::read_png(out);
  EXPECT_EQ(image.width(), 90);
  EXPECT_EQ(image.height(), 120);
  // Pointing down at night: the dimmed needle below the pivot, at 1.5 x 2 scale.
  EXPECT_GT(image.pixel(45, 100).r, image.pixel(70, 60).r);
}

// The instrument lights' dimmer: at night the needle and its dial light less
// as it is turned down; by day it changes nothing.
TEST(RenderCommand, PanelLightDimsTheNightPicture) {
  const fs::path folder = output_folder("render_panel_light");
  // Each call overwrites the same needle.png, so the picture is read back before returning.
  const auto drawn = [&](std::vector<std::string> lighting) {
    const std::string out = (folder / "needle.png").string();
    std::vector<std::string> args{"render", fixture_path("fixture_offset_needle"), "--set", "20=90", "--out", out};
    args.insert(args.end(), lighting.begin(), lighting.end());
    const auto run = run_host(args);
    // An ASSERT cannot be used in a lambda that returns an image, as it returns without a value.
    EXPECT_EQ(run.status, 0) << run.err;
    return host::Image::read_png(out);
  };
  const auto brightness = [](const host::Image& image) {
    // One total over the colour channels is enough to rank the pictures; alpha is left out. A 60 x
    // 60 picture sums to at most 2,754,000, well within a long.
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) sum += image.pixel(x, y).r + image.pixel(x, y).g + image.pixel(x, y).b;
    return sum;
  };
  const long full = brightness(drawn({"--night"})), half = brightness(drawn({"--night", "--panel-light", "0.5"}));
  const long off = brightness(drawn({"--night", "--panel-light", "0"}));
  EXPECT_LT(off, half);
  EXPECT_LT(half, full);
  // The same dimmer setting without --night has to leave the total as it is with no lighting
  // options.
  EXPECT_EQ(brightness(drawn({"--panel-light", "0"})), brightness(drawn({})));
}

TEST(RenderCommand, BadInputIsNamedAndWritesNothing) {
  const fs::path folder = output_folder("render_bad");
  const std::string out = (folder / "gauge.png").string();
  const std::string needle = fixture_path("fixture_offset_needle");
  struct {
    std::vector<std::string> args;
    // Text the error has to contain: the option, the quoted value or the path at fault.
    std::string named;
  } const cases[] = {
      {{"render", needle, "--set", "20=1"}, "--out"},
      {{"render", needle, "--out"}, "--out"},
      {{"render", needle, "--size", "0x10", "--out", out}, "'0x10'"},
      {{"render", needle, "--size", "wide", "--out", out}, "'wide'"},
      {{"render", needle, "--size", "10x", "--out", out}, "'10x'"},
      {{"render", needle, "--size", "10x-3", "--out", out}, "'10x-3'"},
      {{"render", needle, "--size", "99999x10", "--out", out}, "'99999x10'"},
      {{"render", needle, "--size"}, "--size"},
      {{"render", needle, "--night", "--panel-light", "1.5", "--out", out},
       "--panel-light: '1.5' is not a level from 0 to 1"},
      {{"render", needle, "--night", "--panel-light", "nan", "--out", out}, "'nan'"},
      {{"render", needle, "--night", "--panel-light"}, "--panel-light"},
      {{"render", needle, "--bogus", "--out", out}, "--bogus"},
      {{"render", needle, "--out", (folder / "missing" / "gauge.png").string()}, (folder / "missing").string()},
      {{"render", needle, "--out", folder.string()}, folder.string()},
      {{"render", needle, "--out", "/proc/gauge.png"}, "cannot write /proc/gauge.png"},
      {{"render", (folder / "absent.gau").string(), "--out", out}, "absent.gau"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    testing_support::expect_refused(c.args, c.named, "");
    // Checked after each case, so a leftover is reported under the case that made it. Subfolders
    // are listed too, so creating "missing" on the way to the output would also show.
    EXPECT_TRUE(files_in(folder).empty());
  }
}

TEST(SheetCommand, LaysOutEveryModuleOfAFolder) {
  const fs::path folder = output_folder("sheet");
  const std::string out = (folder / "sheet.png").string();
  const auto run = run_host({"sheet", TEST_GAUGE_DIR, "--out", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const host::Image sheet = host::Image::read_png(out);
  // The fixtures side by side, the widest 60 pixels, each with its name under it.
  EXPECT_GT(sheet.width(), 4 * 60);
  EXPECT_GT(sheet.height(), 60);
  const Rgba corner = sheet.pixel(0, 0);
  EXPECT_EQ(corner.a, 255);
  EXPECT_LT(corner.r, 80) << "a dark grey sheet";
}

TEST(SheetCommand, BadInputIsNamedAndWritesNothing) {
  const fs::path folder = output_folder("sheet_bad");
  const fs::path empty = folder / "empty";
  fs::create_directories(empty);
  const fs::path broken = folder / "broken";
  fs::create_directories(broken);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // command reads the folder.
  std::ofstream(broken / "scrap.gau") << "not a module";
  const std::string out = (folder / "sheet.png").string();
  struct {
    std::vector<std::string> args;
    std::string named;
  } const cases[] = {
      {{"sheet", TEST_GAUGE_DIR}, "--out"},
      {{"sheet", empty.string(), "--out", out}, "no .gau modules"},
      {{"sheet", broken.string(), "--out", out}, "scrap.gau"},
      {{"sheet", (folder / "absent").string(), "--out", out}, "absent"},
      {{"sheet", TEST_GAUGE_DIR, "--size", "10x10", "--out", out}, "--size"},
      {{"sheet", TEST_GAUGE_DIR, "--out", (folder / "missing" / "sheet.png").string()}, "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    testing_support::expect_refused(c.args, c.named, "");
    // Directory order is unspecified, hence the sort before comparing. The two input folders are
    // the only entries expected: neither sheet.png nor "missing" may appear.
    std::vector<std::string> left = files_in(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"broken", "empty"}));
  }
}

namespace {

std::vector<unsigned char> premultiplied_pixels(const host::Image& image) {
  // cairo requires a flush before the pixel memory is read directly, so that pending drawing has
  // reached it.
  cairo_surface_flush(image.surface());
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  // Rows may be padded, so the stride can exceed 4 bytes times the width. Copying just the pixel
  // bytes of each row keeps padding out of the comparison.
  const int stride = cairo_image_surface_get_stride(image.surface());
  std::vector<unsigned char> pixels;
  for (int y = 0; y < image.height(); ++y)
    pixels.insert(pixels.end(), data + y * stride, data + y * stride + 4 * image.width());
  return pixels;
}

// cairo hands over the PNG in pieces, calling this for each; the closure is the string that
// collects them. Appending by length keeps the zero bytes that a PNG contains.
cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// The PNG files read back as the pixels cairo's own writer gives, soft
// transparent edges and opaque pictures alike.
TEST(PngFile, ReadsBackAsCairosWriterGives) {
  host::Panel panel;
  host::GaugeModule module(testing_support::module_path("corvane_nav_situation"), panel);
  host::GaugeInstance instance(module);
  panel.set_token(81, 137);
  instance.cycle();
  // The temporary renderer lasts until the end of this statement; the picture is kept after it is
  // gone.
  host::Image gauge = host::Renderer(module).render(instance, {});
  host::Image opaque(gauge.width(), gauge.height());
  cairo_t* cr = cairo_create(opaque.surface());
  // An opaque ground is painted first and the gauge over it, so every pixel ends with full alpha
  // and the second picture covers the opaque case.
  cairo_set_source_rgb(cr, 0.2, 0.3, 0.25);
  cairo_paint(cr);
  cairo_set_source_surface(cr, gauge.surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  const fs::path folder = output_folder("png_file");
  // The pairs hold pointers, so the images are not copied. The first pair spells out its type
  // because the list's type cannot be deduced from braces alone.
  for (const auto& [name, image] :
       {std::pair<std::string, const host::Image*>{"soft_edges", &gauge}, {"opaque", &opaque}}) {
    const std::string ours = (folder / (name + ".png")).string(), cairos = (folder / (name + "_cairo.png")).string();
    image->write_png(ours);
    std::string bytes;
    // cairo encodes the same surface to memory, and the bytes are then written out in binary mode
    // so that none are translated.
    ASSERT_EQ(cairo_surface_write_to_png_stream(image->surface(), append_to, &bytes), CAIRO_STATUS_SUCCESS);
    std::ofstream(cairos, std::ios::binary) << bytes;
    // Both files go through the same reader, so a difference points to what was written and not to
    // how it was read.
    EXPECT_EQ(premultiplied_pixels(host::Image::read_png(ours)), premultiplied_pixels(host::Image::read_png(cairos)))
        << name;
  }
  EXPECT_LT(gauge.pixel(0, 0).a, 255) << "the gauge's corner is not see-through, so only opaque files were tried";
}
