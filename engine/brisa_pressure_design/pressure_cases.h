// What each pressure gauge must show, in one table for the three: its
// records, where its pointer stands for a pressure, its marks and how it
// draws. Each gauge's tests run its own rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"
#include "render.h"

namespace pressure_cases {

using testing_support::LoadedGauge;

struct ScalePoint {
  PIXPOINT point;
  double value;
};

struct Variant {
  std::string gauge;
  const char* tooltip;
  ID token;
  PIXPOINT pointer_at, pointer_pivot;
  std::vector<ScalePoint> scale;
  // Pressures on numbered marks, between numbered marks, and inside each
  // coloured band clear of the marks.
  std::vector<double> numbered_marks, between_marks, green, yellow;
  double golden_pressure;
};

inline const Variant VARIANTS[] = {
    {"brisa_fuel_pressure", "Fuel Pressure", 899, {175, 176}, {9, 7},
     {{{183, 279}, 0}, {{75, 232}, 2376}},
     {0, 1188, 2376}, {900, 1782}, {400, 1500, 2100}, {},
     1188},
    {"brisa_hydraulic_pressure", "Hydraulic Pressure", 732, {173, 173}, {9, 7},
     {{{263, 206}, 0}, {{113, 87}, 9217.5}, {{126, 76}, 19440}},
     {0}, {1500, 6000}, {12000, 19440}, {3500, 4608.75, 8500},
     4608.75},
    {"brisa_oil_pressure", "Oil Pressure", 562, {176, 176}, {8, 7},
     {{{183, 275}, 0}, {{84, 121}, 16384}},
     {0, 8192, 16384}, {4096, 12288}, {3000, 7000, 15000}, {},
     8192},
};

inline const Variant& variant(const std::string& gauge) {
  for (const Variant& v : VARIANTS)
    if (v.gauge == gauge) return v;
  throw std::invalid_argument(gauge);
}

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A pressure, what the limit makes of it and where the pointer then stands:
// degrees clockwise past the 0 mark, as the dial is read.
struct Reading {
  std::string gauge;
  const char* what;
  double pressure, shown, past_zero_mark;
};

inline const Reading READINGS[] = {
    {"brisa_fuel_pressure", "halfway along 65.2 degrees, the 1 mark", 1188, 1188, 32.6},
    {"brisa_fuel_pressure", "the 2 mark", 2376, 2376, 65.2},
    {"brisa_fuel_pressure", "above the top, held on the 2 mark", 3000, 2376, 65.2},
    {"brisa_fuel_pressure", "below 0, held on the 0 mark", -5, 0, 0},
    // The first step turns 215 degrees, the long way round through six and
    // nine o'clock; the shorter way would put 4608.75 on the right half.
    {"brisa_hydraulic_pressure", "halfway along the first step, on the left half", 4608.75, 4608.75, 107.5},
    {"brisa_hydraulic_pressure", "the lower end of the green band", 9217.5, 9217.5, 215.0},
    {"brisa_hydraulic_pressure", "halfway along the second step", 14328.75, 14328.75, 219.5},
    {"brisa_hydraulic_pressure", "above the top, held at the 19440 point", 25000, 19440, 224.0},
    {"brisa_hydraulic_pressure", "below 0, held on the 0 mark", -100, 0, 0},
    {"brisa_oil_pressure", "halfway along 124.9 degrees, the 20 mark", 8192, 8192, 62.45},
    {"brisa_oil_pressure", "the 40 mark", 16384, 16384, 124.9},
    {"brisa_oil_pressure", "above the top, held on the 40 mark", 1e9, 16384, 124.9},
    {"brisa_oil_pressure", "0 on the 0 mark", 0, 0, 0},
};

inline double direction(const Variant& v, PIXPOINT point) { return host::screen_direction(v.pointer_at, point); }

inline const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(1); }

inline void expect_records(const std::string& gauge) {
  const Variant& v = variant(gauge);
  // Only the tooltip: a click anywhere sends nothing.
  testing_support::expect_nothing_to_click(v.gauge, v.tooltip, v.pointer_at, {60, 60});
  LoadedGauge g(v.gauge);
  EXPECT_EQ(g.module.header().gauge_name, v.gauge);
  testing_support::expect_element_chain(
      g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                 {ELEMENT_TYPE_NEEDLE, 0x1100, v.pointer_at, v.pointer_pivot, IMAGE_LUMINOUS_DIAL}});
  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  EXPECT_EQ(pointer.source_var.id, v.token);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  std::vector<testing_support::TableEntry> table;
  for (const ScalePoint& p : v.scale) table.push_back({p.point.x, p.point.y, p.value});
  testing_support::expect_calibration_table(pointer, table);
  testing_support::expect_bitmap_extents(g.module, {{0x100, 332, 334}, {0x1100, 110, 12}});
}

inline void expect_readings(const std::string& gauge) {
  const Variant& v = variant(gauge);
  LoadedGauge g(v.gauge);
  const double zero_mark = direction(v, v.scale.front().point);
  for (const Reading& r : READINGS) {
    if (r.gauge != v.gauge) continue;
    SCOPED_TRACE(r.what);
    g.cycle_with({{v.token, r.pressure}});
    EXPECT_EQ(g.element(1).values[0], r.shown);
    EXPECT_NEAR(host::normalized_degrees(g.element(1).angle - zero_mark), r.past_zero_mark, 0.05);
  }
  EXPECT_EQ(g.element(1).element->image_flags, IMAGE_LUMINOUS_DIAL | IMAGE_USE_BRIGHT);

  // On a calibration value the pointer points exactly at its point.
  for (const ScalePoint& p : v.scale) {
    g.cycle_with({{v.token, p.value}});
    EXPECT_EQ(g.element(1).angle, direction(v, p.point)) << p.value;
  }

  // Not a number fails both limits and reaches the panel as it is.
  g.cycle_with({{v.token, NaN}});
  EXPECT_TRUE(std::isnan(g.element(1).values[0]));
}

// The long marks reach in to 90 px from the pivot, the short ones to 95,
// the bands to 106, all out to 118.
inline void expect_marks(const std::string& gauge) {
  const Variant& v = variant(gauge);
  LoadedGauge g(v.gauge);
  const auto on_dial = [&](double pressure, double radius) {
    return testing_support::dial_pixel_toward(g.module, pointer_of(g), pressure, radius);
  };
  testing_support::expect_marks_toward(g.module, pointer_of(g), 92, v.numbered_marks, v.between_marks,
                                       {.mark_above = 170});
  for (double p : v.green) {
    const auto c = on_dial(p, 112);
    EXPECT_TRUE(c.g > 150 && c.r < 100 && c.b < 120) << "not green at " << p;
  }
  for (double p : v.yellow) {
    const auto c = on_dial(p, 112);
    EXPECT_TRUE(c.r > 200 && c.g > 160 && c.b < 100) << "not yellow at " << p;
  }
}

// Share of the points from 20 to 95 px out along `degrees` that are light,
// each seen as its pixel and the eight around it: the panel turns a needle
// about its pivot pixel's corner, the dial is drawn about the pixel's centre.
inline double light_share(const host::Image& image, PIXPOINT pivot, double degrees) {
  int light = 0, all = 0;
  for (double radius = 20; radius <= 95; radius += 1, ++all) {
    const auto [x, y] = testing_support::pixel_toward(pivot.x + 0.5, pivot.y + 0.5, degrees, radius);
    int brightest = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const auto p = image.pixel(x + dx, y + dy);
        brightest = std::max(brightest, testing_support::brightness(p));
      }
    if (brightest > 200) ++light;
  }
  return static_cast<double>(light) / all;
}

// Drawn at rest and at the 0 mark, in the middle of the scale and at the top,
// the pointer lies along its own direction and has left the 0 mark.
inline void expect_pointer_drawn(const std::string& gauge) {
  const Variant& v = variant(gauge);
  LoadedGauge g(v.gauge);
  host::Renderer renderer(g.module);
  const double zero_mark = direction(v, v.scale.front().point);
  const double top = v.scale.back().value;
  for (double pressure : {0.0, top / 2, top}) {
    SCOPED_TRACE(pressure);
    g.cycle_with({{v.token, pressure}});
    const host::Image drawn = renderer.render(g.instance, {});
    EXPECT_GT(light_share(drawn, v.pointer_at, g.element(1).angle), 0.95);
    if (pressure > 0) {
      EXPECT_LT(light_share(drawn, v.pointer_at, zero_mark), 0.5);
    }
  }
}

// The pointer's tip reaches into every mark it passes, long or short: the
// pointer drawn alone is light at least 2 px further out than where each
// mark within its travel begins on the dial.
inline void expect_pointer_tip_reaches_the_marks(const std::string& gauge) {
  const Variant& v = variant(gauge);
  LoadedGauge g(v.gauge);
  host::Renderer renderer(g.module);
  g.cycle_with({{v.token, v.golden_pressure}});
  std::vector<host::ElementState> pointer_alone = g.instance.elements();
  pointer_alone[0].visible = false;
  const host::Image pointer = renderer.render(pointer_alone, {});
  const double pointer_direction = g.element(1).angle;
  double reach = 0;
  for (double radius = 60; radius < 130; radius += 0.25) {
    const auto [x, y] =
        testing_support::pixel_toward(v.pointer_at.x + 0.5, v.pointer_at.y + 0.5, pointer_direction, radius);
    if (testing_support::brightness(pointer.pixel(x, y)) > 200) reach = radius;
  }

  // Marks, long and short, are what is white on the dial 112 px out, over
  // the bands; each mark's middle direction from where it begins and ends.
  const host::Bitmap& dial = *g.module.bitmap(0x100);
  const auto light = [&](double degrees, double radius) {
    const auto [x, y] = testing_support::pixel_toward(v.pointer_at.x + 0.5, v.pointer_at.y + 0.5, degrees, radius);
    const auto c = testing_support::pixel(dial, x, y);
    return std::min({c.r, c.g, c.b}) > 90;
  };
  const double first = direction(v, v.scale.front().point);
  const double travel = host::normalized_degrees(direction(v, v.scale.back().point) - first);
  // From a little before the first point to a little after the last, so
  // that a mark on either is seen whole.
  std::vector<double> marks;
  std::optional<double> mark_from;
  bool whole = false;
  for (double past = -5; past <= travel + 5; past += 0.25) {
    const bool on_mark = light(host::normalized_degrees(first + past), 112);
    if (on_mark && !mark_from) mark_from = past, whole = past > -5;
    if (!on_mark && mark_from) {
      const double middle = (*mark_from + past - 0.25) / 2;
      if (whole && middle >= -1 && middle <= travel + 1) marks.push_back(middle);
      mark_from.reset();
    }
  }
  EXPECT_GE(marks.size(), 2u);
  for (double past : marks) {
    const double degrees = host::normalized_degrees(first + past);
    double inner = 112;
    while (inner > 60 && light(degrees, inner - 0.5)) inner -= 0.5;
    EXPECT_LE(inner, reach - 2) << "the mark " << past << " degrees past the first point";
  }
}

inline void expect_golden(const std::string& gauge, const std::string& file) {
  const Variant& v = variant(gauge);
  testing_support::expect_drawing_matches_golden(v.gauge, {{v.token, v.golden_pressure}}, file);
}

}  // namespace pressure_cases
