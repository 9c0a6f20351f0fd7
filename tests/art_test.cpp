// The art tool's palette reduction and bitmap format, and the two model
// gauges' bitmaps as an independent decoder reads them out of the modules.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "artwork.h"
#include "bitmap.h"
#include "gauge_test_support.h"
#include "toolkit.h"

namespace {

using art::Rgb;

art::IndexedImage reduce(int width, int height, art::DrawFunction draw, art::BitmapOptions options = {}) {
  const art::DrawnBitmap bitmap{1, width, height, options, std::move(draw)};
  return art::reduce_to_palette(art::render_argb(bitmap), width, height, options);
}

Rgb at(const art::IndexedImage& image, int x, int y) {
  return image.palette.at(image.pixels.at(static_cast<std::size_t>(y) * image.width + x));
}

void paint(cairo_t* cr, Rgb c, double x, double y, double w, double h) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  art::set_source(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A smooth field of far more than 256 colours, with a row of black and a
// row of (1, 1, 1) drawn across it and a few spots of listed exact colours.
const Rgb EXACT_A{200, 17, 3}, EXACT_B{5, 6, 7};
void busy_drawing(cairo_t* cr) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      paint(cr, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>((x + y) * 2)},
            x, y, 1, 1);
  paint(cr, art::TRANSPARENT, 0, 10, 64, 1);
  paint(cr, art::WINDOW, 0, 20, 64, 1);
  paint(cr, EXACT_A, 30, 30, 1, 1);
  paint(cr, EXACT_B, 40, 40, 1, 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, 0, 50, 64, 2);
  cairo_fill(cr);
}

bool is_black(const Rgb& c) { return c == art::TRANSPARENT; }
int channel_error(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(PaletteReduction, ReservesTransparencyWindowAndExactColours) {
  struct Case {
    const char* name;
    bool has_window;
  };
  for (const Case& c : {Case{"without window", false}, Case{"with window", true}}) {
    SCOPED_TRACE(c.name);
    const auto image = reduce(64, 64, busy_drawing, {.has_window = c.has_window, .exact_colours = {EXACT_A, EXACT_B}});
    ASSERT_EQ(image.palette.size(), 256u);
    EXPECT_EQ(image.palette[0], art::TRANSPARENT);
    if (c.has_window) {
      EXPECT_EQ(image.palette[1], art::WINDOW);
    }
    EXPECT_EQ(at(image, 30, 30), EXACT_A);
    EXPECT_EQ(at(image, 40, 40), EXACT_B);
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t index = image.pixels[static_cast<std::size_t>(y) * 64 + x];
        const Rgb colour = image.palette[index];
        if (y == 50 || y == 51) {
          EXPECT_EQ(index, 0) << x << "," << y;
          continue;
        }
        // Nothing drawn reads as transparent; only the painted window row reads as a window.
        ASSERT_FALSE(is_black(colour)) << x << "," << y;
        ASSERT_NE(index, 0) << x << "," << y;
        if (y == 20 && c.has_window) {
          EXPECT_EQ(colour, art::WINDOW) << x;
        } else {
          ASSERT_NE(colour, art::WINDOW) << x << "," << y;
        }
        if (y != 10 && y != 20 && !(x == 30 && y == 30) && !(x == 40 && y == 40)) {
          const Rgb drawn{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                          static_cast<std::uint8_t>((x + y) * 2)};
          if (!(drawn == art::TRANSPARENT) && !(drawn == art::WINDOW)) worst = std::max(worst, channel_error(colour, drawn));
        }
      }
    }
    // A smooth gradient stays smooth: no pixel moves far from what was drawn.
    EXPECT_LE(worst, 24);
  }
}

TEST(PaletteReduction, FewColoursAreKeptExactly) {
  const Rgb colours[] = {{255, 255, 255}, {128, 64, 32}, {2, 2, 2}, {1, 1, 2}};
  const auto image = reduce(4, 2, [&](cairo_t* cr) {
    for (int i = 0; i < 4; ++i) paint(cr, colours[i], i, 0, 1, 1);
  });
  for (int i = 0; i < 4; ++i) EXPECT_EQ(at(image, i, 0), colours[i]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image.pixels[4 + static_cast<std::size_t>(i)], 0) << i;
}

TEST(PaletteReduction, WindowOnlyWhereFullyPaintedInABitmapWithAWindow) {
  // Antialiased (1, 1, 1) at the edge of a shape is not a window.
  auto soft_window = [](cairo_t* cr) {
    art::set_source(cr, art::WINDOW);
    cairo_arc(cr, 8, 8, 6.3, 0, 7);
    cairo_fill(cr);
  };
  const auto image = reduce(16, 16, soft_window, {.has_window = true});
  EXPECT_EQ(at(image, 8, 8), art::WINDOW);
  int windows = 0, lifted = 0;
  for (std::uint8_t index : image.pixels) {
    if (image.palette[index] == art::WINDOW) ++windows;
    else if (index != 0) ++lifted;
  }
  EXPECT_GT(windows, 80);
  EXPECT_GT(lifted, 0) << "partly covered edge pixels are drawn, not windows";

  // Listing the window or transparency as exact colours gives them no entry of their own.
  const auto listed = reduce(16, 16, soft_window, {.exact_colours = {art::WINDOW, art::TRANSPARENT}});
  for (std::uint8_t index : listed.pixels) EXPECT_NE(listed.palette[index], art::WINDOW);
}

TEST(PaletteReduction, SameDrawingSameBytes) {
  const art::BitmapOptions options{.has_window = true, .exact_colours = {EXACT_A}};
  const auto first = art::device_independent_bitmap(reduce(64, 64, busy_drawing, options));
  const auto second = art::device_independent_bitmap(reduce(64, 64, busy_drawing, options));
  EXPECT_EQ(first, second);
}

std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(DeviceIndependentBitmap, HeaderPaletteAndBottomUpRows) {
  // Width 5 pads each row to 8 bytes; the top row is marked so the order shows.
  const auto image = reduce(5, 3, [](cairo_t* cr) { paint(cr, {250, 0, 0}, 0, 0, 5, 1); });
  const auto dib = art::device_independent_bitmap(image);
  ASSERT_EQ(dib.size(), 40u + 256 * 4 + 8 * 3);
  EXPECT_EQ(read32(dib, 0), 40u);
  EXPECT_EQ(read32(dib, 4), 5u);
  EXPECT_EQ(read32(dib, 8), 3u);  // positive height: bottom-up
  EXPECT_EQ(dib[14] | (dib[15] << 8), 8);
  EXPECT_EQ(read32(dib, 16), 0u);  // uncompressed
  EXPECT_EQ(read32(dib, 20), 8u * 3);
  EXPECT_EQ(read32(dib, 32), 256u);
  const std::size_t rows = 40 + 256 * 4;
  EXPECT_EQ(dib[rows], 0) << "the bottom row comes first and is transparent";
  const std::uint8_t red = dib[rows + 16];
  EXPECT_NE(red, 0);
  EXPECT_EQ(dib[40 + red * 4 + 2], 250) << "palette entries are blue, green, red, 0";
  EXPECT_EQ(dib[40 + red * 4 + 3], 0);
}

// The one reader reads what the one writer wrote, and the file carries the
// resource's bytes behind a header pointing at its rows.
TEST(DeviceIndependentBitmap, ReadsBackAsWrittenAndAsAFile) {
  std::array<std::uint32_t, host::PALETTE_ENTRIES> palette{};
  palette[1] = 0xFF8000;
  palette[2] = 0x0080FF;
  const std::vector<std::uint8_t> indices = {1, 2, 0, 2, 1, 0};  // 3 wide, 2 high, top row first
  const auto dib = host::encode_dib(3, 2, palette, indices);
  const host::Bitmap read = host::decode_dib(dib.data(), dib.size());
  ASSERT_EQ(read.width, 3);
  ASSERT_EQ(read.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(read.at(x, y), palette[indices[static_cast<std::size_t>(y * 3 + x)]]) << x << "," << y;

  const auto file = host::bitmap_file(dib);
  ASSERT_EQ(file.size(), 14 + dib.size());
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(read32(file, 2), file.size());
  EXPECT_EQ(read32(file, 10), 14u + 40 + 256 * 4);
  EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
  EXPECT_EQ(host::bitmap_file_name(0x1300), "1300.bmp");
}

TEST(Calibration, PlacesValuesLikeTheNeedle) {
  // The exhaust temperature table: 126.5, 185.9 and 226.5 degrees from the pivot.
  const NONLINEARITY exhaust[] = {{{70, 124}, 0, 0}, {{49, 68}, 400, 0}, {{69, 34}, 1000, 0}};
  const art::Calibration scale({107, 74}, exhaust);
  EXPECT_NEAR(scale.angle(0), 126.5, 0.1);
  EXPECT_NEAR(scale.angle(400), 185.9, 0.1);
  EXPECT_NEAR(scale.angle(1000), 226.5, 0.1);
  EXPECT_NEAR(scale.angle(200), (126.5 + 185.9) / 2, 0.1);
  EXPECT_NEAR(scale.angle(527), 194.5, 0.1);
  EXPECT_NEAR(scale.angle(-100), 126.5 - 14.85, 0.1);  // the end step goes on
  // A table stored with the larger value first turns the other way; across three o'clock it wraps.
  const NONLINEARITY descending[] = {{{10, -10}, 1, 0}, {{10, 10}, -1, 0}};
  const art::Calibration reversed({0, 0}, descending);
  EXPECT_NEAR(reversed.angle(-1), 45, 1e-9);
  EXPECT_NEAR(reversed.angle(-0.5), 22.5, 1e-9);
  EXPECT_NEAR(reversed.angle(0.5), 337.5, 1e-9);
}

// ---- The modules' bitmaps, read back by PIL ----------------------------

struct DecodedBitmap {
  std::string mode;
  int width = 0, height = 0, compression = -1, height_field = 0;
  int left = 0, top = 0, right = 0, bottom = 0, corners = 0, transparent = 0;
};

struct Decoded {
  std::map<std::string, DecodedBitmap> bitmaps;
  std::map<std::pair<int, int>, Rgb> pixels;  // of the one bitmap asked about
};

// Writes the module's bitmaps with gauge-host and reads them with PIL.
Decoded decode_module(const std::string& gauge, const std::vector<std::pair<int, int>>& pixels = {},
                      const std::string& pixel_bitmap = "") {
  const std::filesystem::path dir = std::filesystem::path(TEST_BINARY_DIR) /
      ("decoded_" + gauge + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto run = testing_support::run_host({"bitmaps", testing_support::module_path(gauge), dir.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string command = "/usr/bin/python3 " + std::string(TEST_SOURCE_DIR) + "/art_decode.py " + dir.string();
  for (const auto& [x, y] : pixels) command += " " + pixel_bitmap + "@" + std::to_string(x) + "," + std::to_string(y);
  Decoded decoded;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return decoded;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    char id[16], mode[8];
    DecodedBitmap b;
    int x, y, r, g, bl;
    if (std::sscanf(line, "pixel %15s %d %d %d %d %d", id, &x, &y, &r, &g, &bl) == 6) {
      decoded.pixels[{x, y}] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(bl)};
    } else if (std::sscanf(line,
                           "%15s mode=%7s size=%dx%d compression=%d height_field=%d bbox=%d,%d,%d,%d corners=%d "
                           "transparent=%d",
                           id, mode, &b.width, &b.height, &b.compression, &b.height_field, &b.left, &b.top, &b.right,
                           &b.bottom, &b.corners, &b.transparent) == 12) {
      b.mode = mode;
      decoded.bitmaps[id] = b;
    } else {
      ADD_FAILURE() << "unexpected decoder output: " << line;
    }
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return decoded;
}

void expect_stored_as_module_bitmap(const DecodedBitmap& b, int width, int height) {
  EXPECT_EQ(b.mode, "P");
  EXPECT_EQ(b.width, width);
  EXPECT_EQ(b.height, height);
  EXPECT_EQ(b.compression, 0);
  EXPECT_EQ(b.height_field, height) << "stored bottom-up";
}

TEST(ModuleBitmaps, StarterButtonStatesWithinTheirRims) {
  const Decoded decoded = decode_module("talvo_starter");
  ASSERT_EQ(decoded.bitmaps.size(), 3u);
  struct Expected {
    const char* id;
    int left, top, right, bottom;  // the stated extent, inclusive
  };
  for (const Expected& e : {Expected{"1200", 28, 18, 64, 57}, Expected{"1300", 16, 12, 77, 65},
                            Expected{"1301", 25, 15, 70, 60}}) {
    SCOPED_TRACE(e.id);
    ASSERT_TRUE(decoded.bitmaps.count(e.id));
    const DecodedBitmap& b = decoded.bitmaps.at(e.id);
    expect_stored_as_module_bitmap(b, 80, 80);
    EXPECT_EQ(b.corners, 4);
    // Everything drawn lies within the stated extent (one pixel of slack) and
    // reaches close to it: the extents are approximate.
    EXPECT_GE(b.left, e.left - 1);
    EXPECT_GE(b.top, e.top - 1);
    EXPECT_LE(b.right, e.right + 1);
    EXPECT_LE(b.bottom, e.bottom + 1);
    EXPECT_LE(b.left, e.left + 2);
    EXPECT_LE(b.top, e.top + 2);
    EXPECT_GE(b.right, e.right - 2);
    EXPECT_GE(b.bottom, e.bottom - 2);
  }
  // The pushed-in rim is narrower than the rim of the button out.
  EXPECT_LT(decoded.bitmaps.at("1301").right - decoded.bitmaps.at("1301").left,
            decoded.bitmaps.at("1300").right - decoded.bitmaps.at("1300").left);
}

int luminance(const Rgb& c) { return (2 * c.r + 5 * c.g + c.b) / 8; }

TEST(ModuleBitmaps, ExhaustPointerIsALightBarOnTheMiddleRow) {
  std::vector<std::pair<int, int>> probe;
  for (int x = 0; x < 24; ++x) probe.push_back({x, 6});
  const Decoded decoded = decode_module("brisa_exhaust_temp", probe, "1100");
  ASSERT_EQ(decoded.bitmaps.size(), 2u);
  expect_stored_as_module_bitmap(decoded.bitmaps.at("1300"), 150, 150);
  const DecodedBitmap& pointer = decoded.bitmaps.at("1100");
  expect_stored_as_module_bitmap(pointer, 24, 13);
  EXPECT_EQ(pointer.corners, 4);
  // Rows above and below the bar stay transparent, so it turns cleanly about its pivot.
  EXPECT_GE(pointer.top, 2);
  EXPECT_LE(pointer.bottom, 10);
  EXPECT_EQ(pointer.top + pointer.bottom, 12) << "centred on row 6, the pivot's row";
  for (int x = 1; x < 23; ++x) EXPECT_GT(luminance(decoded.pixels.at({x, 6})), 180) << x;
}

// The needle's direction for a temperature, as the host places it.
double host_angle(testing_support::LoadedGauge& gauge, double celsius) {
  gauge.cycle_with({{567, (celsius + 273) * 1.8}});
  return gauge.element(1).angle;
}

TEST(ModuleBitmaps, ExhaustScaleMarksLieWhereTheNeedlePoints) {
  testing_support::LoadedGauge gauge("brisa_exhaust_temp");
  constexpr double PIVOT_X = 107.5, PIVOT_Y = 74.5, MARK_RADIUS = 53;
  auto on_scale = [&](double celsius) {
    const double a = host_angle(gauge, celsius) * 3.14159265358979 / 180;
    return std::pair<int, int>{static_cast<int>(std::floor(PIVOT_X + MARK_RADIUS * std::cos(a))),
                               static_cast<int>(std::floor(PIVOT_Y + MARK_RADIUS * std::sin(a)))};
  };
  const std::vector<double> marks{0, 200, 400, 500, 600, 700, 800, 1000};
  const std::vector<double> gaps{100 - 50, 300 + 50, 450, 550, 650, 850, 950};
  std::vector<std::pair<int, int>> probe{{75, 75}, {75, 120}, {2, 75}};
  for (double v : marks) probe.push_back(on_scale(v));
  for (double v : gaps) probe.push_back(on_scale(v));
  const Decoded decoded = decode_module("brisa_exhaust_temp", probe, "1300");

  for (double v : marks) {
    const Rgb c = decoded.pixels.at(on_scale(v));
    EXPECT_GT(luminance(c), 150) << "no light mark at " << v;
  }
  for (double v : gaps) {
    const Rgb c = decoded.pixels.at(on_scale(v));
    EXPECT_LT(luminance(c), 60) << "dial not dark between marks at " << v;
  }
  // A dark dial, drawn (not transparent), in a drawn case.
  for (const auto& p : {std::pair{75, 75}, std::pair{75, 120}}) {
    const Rgb c = decoded.pixels.at(p);
    EXPECT_FALSE(c == art::TRANSPARENT);
    EXPECT_LT(luminance(c), 40);
  }
  EXPECT_FALSE(decoded.pixels.at({2, 75}) == art::TRANSPARENT);
  // Only the case's rounded corners are left transparent.
  EXPECT_LT(decoded.bitmaps.at("1300").transparent, 60);
}

}  // namespace
