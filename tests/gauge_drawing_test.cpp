// The gauges as a pilot sees them: pointers drawn over the numbers their
// values name, and a few whole gauges kept as golden images.
// Golden images: see golden_images.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "gauge_test_support.h"
#include "golden_images.h"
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DrawnGauge gauge(c.gauge);
    for (const auto& [token, value] : c.tokens) gauge.loaded.panel.set_token(token, value);
    gauge.loaded.instance.cycle();
    const host::Image drawn = gauge.renderer.render(gauge.loaded.instance, {});
    testing_support::expect_matches_golden(drawn, c.file);
  }
}
