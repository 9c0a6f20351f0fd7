// The gauges as a pilot sees them: pointers drawn over the numbers their
// values name, and a few whole gauges kept as golden images.
//
// After a deliberate change to a gauge's artwork or to the drawing,
// regenerate the images with
//   UPDATE_GOLDEN=1 build/tests/gauge_tests --gtest_filter='GaugeGolden*'
// and look at every rewritten PNG before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "gauge_test_support.h"
#include "render.h"

namespace {

struct DrawnGauge {
  explicit DrawnGauge(const std::string& gauge) : loaded(gauge), renderer(loaded.module) {}
  host::Image draw(std::initializer_list<std::pair<ID, double>> tokens) {
    loaded.cycle_with(tokens);
    return renderer.render(loaded.instance, {});
  }
  testing_support::LoadedGauge loaded;
  host::Renderer renderer;
};

int brightness(const host::Rgba& p) { return (p.r + p.g + p.b) / 3; }

// The brightest pixel on a short stretch of the ray from the pivot.
int brightest_along(const host::Image& image, PIXPOINT pivot, double degrees, double from, double to) {
  int best = 0;
  const double a = degrees * std::numbers::pi / 180;
  for (double r = from; r <= to; r += 0.5) {
    const int x = static_cast<int>(std::lround(pivot.x + 0.5 + r * std::cos(a) - 0.5));
    const int y = static_cast<int>(std::lround(pivot.y + 0.5 + r * std::sin(a) - 0.5));
    best = std::max(best, brightness(image.pixel(x, y)));
  }
  return best;
}

double rankine(double celsius) { return (celsius + 273) * 1.8; }

}  // namespace

// The pointer bar lies over the mark its temperature names: 0, 4, a little
// past 5 and 10 (hundreds of degrees), and not over the others.
TEST(GaugeDrawing, ExhaustPointerOverItsMarks) {
  constexpr PIXPOINT pivot{107, 74};
  const double temperatures[] = {0, 400, 527, 1000};
  DrawnGauge gauge("brisa_exhaust_temp");
  std::vector<double> angles;
  std::vector<host::Image> images;
  for (double t : temperatures) {
    images.push_back(gauge.draw({{567, rankine(t)}}));
    angles.push_back(gauge.loaded.element(1).angle);
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t j = 0; j < angles.size(); ++j) {
      // Along the bar's middle, well inside its 32 to 56 pixels from the pivot.
      const int seen = brightest_along(images[i], pivot, angles[j], 36, 44);
      if (i == j)
        EXPECT_GT(seen, 180) << temperatures[i] << " °C: no pointer along its own direction";
      else
        EXPECT_LT(seen, 120) << temperatures[i] << " °C drawn: something bright toward " << temperatures[j];
    }
}

TEST(GaugeGolden, GaugesDrawAsRecorded) {
  struct Case {
    const char* file;
    const char* gauge;
    std::vector<std::pair<ID, double>> tokens;
  };
  const Case cases[] = {
      {"brisa_exhaust_temp_527.png", "brisa_exhaust_temp", {{567, 1440}}},
      {"talvo_starter_out.png", "talvo_starter", {{563, 0}}},
      {"talvo_starter_pushed.png", "talvo_starter", {{563, 1}}},
      {"corvane_horizon_climbing_turn.png", "corvane_horizon", {{78, 10}, {80, 20}}},
      {"corvane_nav_situation_heading_090.png", "corvane_nav_situation", {{81, 90}, {854, 45}, {107, 120}, {40, -60}, {41, 20}}},
  };
  constexpr int PIXEL_TOLERANCE = 16;
  constexpr double DIFFERING_SHARE = 0.005;
  const bool update = std::getenv("UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DrawnGauge gauge(c.gauge);
    for (const auto& [token, value] : c.tokens) gauge.loaded.panel.set_token(token, value);
    gauge.loaded.instance.cycle();
    const host::Image drawn = gauge.renderer.render(gauge.loaded.instance, {});
    const std::string golden = std::string(TEST_SOURCE_DIR) + "/golden/" + c.file;
    if (update) {
      drawn.write_png(golden);
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; run with UPDATE_GOLDEN=1 to record it";
    const host::Image recorded = host::Image::read_png(golden);
    ASSERT_EQ(drawn.width(), recorded.width());
    ASSERT_EQ(drawn.height(), recorded.height());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const host::Rgba p = drawn.pixel(x, y), q = recorded.pixel(x, y);
        const int worst = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        if (worst > PIXEL_TOLERANCE) ++differing;
      }
    const int allowed = std::max(4, static_cast<int>(DIFFERING_SHARE * drawn.width() * drawn.height()));
    if (differing > allowed) drawn.write_png(std::string(TEST_BINARY_DIR) + "/drawn_" + c.file);
    EXPECT_LE(differing, allowed) << "the drawing is kept as drawn_" << c.file << " in " << TEST_BINARY_DIR;
  }
}
