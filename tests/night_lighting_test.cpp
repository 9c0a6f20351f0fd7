// The panel at night, under its instrument lights: whatever moves reads
// nearly as well as by day, lit lamps and readouts glow, unlit lamps stay
// dark, luminous elements keep their warm light, and a dimmer turns the
// instrument lights down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::gauges_built;
using testing_support::LoadedGauge;

namespace {

using Tokens = std::vector<std::pair<ID, double>>;

host::Image drawn(LoadedGauge& g, host::Renderer& renderer, const Tokens& tokens, host::Lighting lighting,
                  double panel_light = host::FULL_PANEL_LIGHT) {
  for (const auto& [token, value] : tokens) g.panel.set_token(token, value);
  g.instance.cycle();
  return renderer.render(g.instance, {.lighting = lighting, .panel_light = panel_light});
}

int luminance(const host::Rgba& p) { return testing_support::luminance(p); }

// What a pilot sees change between two pictures: the sum over the pixels of
// how far their luminance moved.
long long change_between(const host::Image& a, const host::Image& b) {
  long long change = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) change += std::abs(luminance(a.pixel(x, y)) - luminance(b.pixel(x, y)));
  return change;
}

// The pixels whose colour differs between two pictures by more than a shade.
std::vector<std::pair<int, int>> differing(const host::Image& a, const host::Image& b) {
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const host::Rgba p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 40) pixels.push_back({x, y});
    }
  return pixels;
}

double mean_luminance(const host::Image& image, const std::vector<std::pair<int, int>>& pixels) {
  double sum = 0;
  for (const auto& [x, y] : pixels) sum += luminance(image.pixel(x, y));
  return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
}

struct Lamp {
  const char* what;
  std::string gauge;
  Tokens lit, unlit;
};

const Lamp LAMPS[] = {
    {"A/P button", "corvane_autoflight_panel", {{103, 1}}, {{103, 0}}},
    {"SPD HOLD knob", "corvane_autoflight_panel", {{115, 1}}, {{115, 0}}},
    {"gear down and locked, three greens", "dunmore_wheel_lights", {{333, 16383}}, {{333, 0}}},
    {"gear in transit, the red", "dunmore_wheel_lights", {{333, 8000}}, {{333, 0}}},
    {"low oil pressure", "talvo_oil_warning", {{627, 0}}, {{627, 95}}},
    {"master caution, supply off",
     "corvane_warning_lamp",
     {{60, 0}, {329, 0}, {626, 50}, {364, 0}},
     {{60, 0}, {329, 0}, {626, 5}, {364, 1}}},
    {"spoilers extended", "ostrale_spoiler_position", {{326, 1}}, {{326, 0}}},
};

}  // namespace

// Lit, a lamp glows at night about as by day; unlit, it does not glow: it
// is lit only as the panel's faces are, and stays well darker than lit.
TEST(NightLighting, LampsLitGlowAndUnlitStayDark) {
  for (const Lamp& lamp : LAMPS) {
    SCOPED_TRACE(lamp.what);
    LoadedGauge g(lamp.gauge);
    host::Renderer renderer(g.module);
    const host::Image lit_day = drawn(g, renderer, lamp.lit, host::Lighting::day);
    const host::Image lit_night = drawn(g, renderer, lamp.lit, host::Lighting::night);
    const host::Image unlit_day = drawn(g, renderer, lamp.unlit, host::Lighting::day);
    const host::Image unlit_night = drawn(g, renderer, lamp.unlit, host::Lighting::night);
    const auto lamp_pixels = differing(lit_day, unlit_day);
    ASSERT_GT(lamp_pixels.size(), 20u);
    const double lit_by_night = mean_luminance(lit_night, lamp_pixels);
    const double unlit_by_night = mean_luminance(unlit_night, lamp_pixels);
    EXPECT_GE(lit_by_night, 0.5 * mean_luminance(lit_day, lamp_pixels));
    EXPECT_LT(unlit_by_night, 0.9 * mean_luminance(unlit_day, lamp_pixels));
    EXPECT_LE(unlit_by_night, 0.6 * lit_by_night);
  }
}

namespace {

// The tokens the gauge's elements read (the oil warning's lamp reads the
// engine speed through a global binding, and is among the lamps above).
std::set<ID> tokens_read(const LoadedGauge& gauge) {
  std::set<ID> tokens;
  auto add = [&tokens](const MODULE_VAR& var) {
    if (var.id) tokens.insert(var.id);
  };
  for (ELEMENT_HEADER* element : gauge.module.elements()) switch (element->element_type) {
      case ELEMENT_TYPE_NEEDLE: add(reinterpret_cast<ELEMENT_NEEDLE*>(element)->source_var); break;
      case ELEMENT_TYPE_STRING:
        for (const MODULE_VAR& var : reinterpret_cast<ELEMENT_STRING*>(element)->source_var) add(var);
        break;
      case ELEMENT_TYPE_SLIDER: {
        const auto* slider = reinterpret_cast<ELEMENT_SLIDER*>(element);
        add(slider->x.source_var), add(slider->y.source_var);
        break;
      }
      case ELEMENT_TYPE_ICON: add(reinterpret_cast<ELEMENT_ICON*>(element)->source_var); break;
      case ELEMENT_TYPE_SPRITE: {
        const auto* sprite = reinterpret_cast<ELEMENT_SPRITE*>(element);
        add(sprite->x.source_var), add(sprite->y.source_var), add(sprite->angle.source_var);
        break;
      }
      default: break;
    }
  return tokens;
}

}  // namespace

// Every needle, card, hand, flag, readout and lamp of every gauge: what a
// change of the value it shows changes on the picture at night is at least
// 45 % of what it changes by day.
TEST(NightLighting, EveryChangeOfValueReadsAtNight) {
  int changes = 0;
  for (const std::string& name : gauges_built()) {
    LoadedGauge g(name);
    host::Renderer renderer(g.module);
    for (ID token : tokens_read(g))
      for (double value : {1.0, 20.0, 300.0, 5000.0}) {
        SCOPED_TRACE(::testing::Message() << name << ", token " << token << " from 0 to " << value);
        const host::Image day_from = drawn(g, renderer, {{token, 0}}, host::Lighting::day);
        const host::Image night_from = drawn(g, renderer, {{token, 0}}, host::Lighting::night);
        const host::Image day_to = drawn(g, renderer, {{token, value}}, host::Lighting::day);
        const host::Image night_to = drawn(g, renderer, {{token, value}}, host::Lighting::night);
        drawn(g, renderer, {{token, 0}}, host::Lighting::day);
        const long long by_day = change_between(day_from, day_to);
        if (by_day < 255 * 20) continue;  // nothing much moves
        ++changes;
        EXPECT_GE(change_between(night_from, night_to), 0.45 * static_cast<double>(by_day));
      }
  }
  EXPECT_GT(changes, 100);
}

// A luminous element keeps the instrument lights' warm tint: its colours at
// night are its day colours, red whole, green at 82 % and blue at 58 %.
TEST(NightLighting, LuminousElementsKeepTheirWarmLight) {
  LoadedGauge g("mirren_tachometer");
  host::Renderer renderer(g.module);
  const host::Image day = drawn(g, renderer, {}, host::Lighting::day);
  const host::Image night = drawn(g, renderer, {}, host::Lighting::night);
  int checked = 0;
  for (int y = 0; y < day.height(); y += 3)
    for (int x = 0; x < day.width(); x += 3) {
      const host::Rgba d = day.pixel(x, y), n = night.pixel(x, y);
      if (d.a != 255 || d.r < 100) continue;
      ++checked;
      EXPECT_NEAR(n.r, d.r, 1.5);
      EXPECT_NEAR(n.g, d.g * 0.82, 1.5);
      EXPECT_NEAR(n.b, d.b * 0.58, 1.5);
    }
  EXPECT_GT(checked, 100);
}

// The dimmer: turned down, the instrument lights light the faces and the
// luminous elements less, down to the cabin's own dim light at 0, while a lit
// lamp glows as before. By day it changes nothing.
TEST(NightLighting, PanelLightDimmerTurnsTheInstrumentLightsDown) {
  {
    LoadedGauge g("corvane_autoflight_panel");
    host::Renderer renderer(g.module);
    const Tokens lit = {{103, 1}, {109, 5000}};
    const auto face_and_lamp = [&](host::Lighting lighting, double panel_light) {
      const host::Image image = drawn(g, renderer, lit, lighting, panel_light);
      return std::pair{luminance(image.pixel(40, 20)),
                       luminance(image.pixel(193, 78))};  // the panel's face; the A/P lamp
    };
    const auto [face_full, lamp_full] = face_and_lamp(host::Lighting::night, 1.0);
    const auto [face_half, lamp_half] = face_and_lamp(host::Lighting::night, 0.5);
    const auto [face_off, lamp_off] = face_and_lamp(host::Lighting::night, 0.0);
    const auto [face_day, lamp_day] = face_and_lamp(host::Lighting::day, 1.0);
    EXPECT_LT(face_off, face_half);
    EXPECT_LT(face_half, face_full);
    EXPECT_LE(face_off, face_day / 4);
    EXPECT_EQ(lamp_off, lamp_full);
    EXPECT_EQ(lamp_half, lamp_full);
    EXPECT_EQ(face_and_lamp(host::Lighting::day, 0.0), (std::pair{face_day, lamp_day}));
  }
  // One panel at a time.
  LoadedGauge tachometer("mirren_tachometer");
  host::Renderer luminous(tachometer.module);
  const auto dial_at = [&](double panel_light) {
    return luminance(drawn(tachometer, luminous, {}, host::Lighting::night, panel_light).pixel(164, 80));  // the 0 mark
  };
  EXPECT_LT(dial_at(0.0), dial_at(0.5));
  EXPECT_LT(dial_at(0.5), dial_at(1.0));
}
