#include <algorithm>
#include <cmath>
#include <cstdint>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace rear_mirror;

namespace {

// ---- The landscape behind the aircraft -------------------------------------
//
// Every texture pixel is one direction of view, at the pitch scale in both
// axes: columns across the mirror, rows down from the horizon, which lies at
// row 490, the landscape's centre. Above it, up to nearly the zenith at the
// top row, is sky: cumulus and a ridge of hazy hills over the horizon and a
// layer of scattered fair-weather cloud overhead; below it the sea to the
// lower left and land with fields, a river, a road and a town. In level
// flight the horizon crosses the middle of the window, about 8 degrees of
// sky above it and 8 of land and sea below; a positive pitch lifts the
// picture and shows more of the ground below the tail, a negative one more
// of the sky.

constexpr double PIXELS_PER_DEGREE = -PITCH_SCALE;
constexpr double HORIZON_ROW = LANDSCAPE_CENTRE.y;
constexpr double BEHIND_COLUMN = LANDSCAPE_CENTRE.x;
constexpr double EYE_HEIGHT = 500;   // metres above the ground
constexpr double VISIBILITY = 30000;  // metres, for the haze
constexpr int SUBSAMPLES = 4;         // per pixel and axis

constexpr double PI = 3.14159265358979323846;
constexpr double PIXEL_ANGLE = PI / 180 / PIXELS_PER_DEGREE;  // radians

struct Colour {
  double r, g, b;
};

Colour mixed(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scaled(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A repeatable pseudo-random number in [0, 1) for a lattice point.
double hashed(std::int64_t x, std::int64_t y, std::uint32_t seed) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                    (static_cast<std::uint64_t>(seed) << 32);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

double value_noise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
  const double tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
  const double a = hashed(ix, iy, seed), b = hashed(ix + 1, iy, seed);
  const double c = hashed(ix, iy + 1, seed), d = hashed(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal noise in [0, 1).
double fractal(double x, double y, std::uint32_t seed, int octaves = 4) {
  double sum = 0, weight = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * value_noise(x, y, seed + 17u * static_cast<std::uint32_t>(i));
    total += weight;
    x = x * 2.03 + 11.7, y = y * 2.03 + 5.3;
    weight *= 0.5;
  }
  return sum / total;
}

// ---- Sky: azimuth and elevation in degrees

constexpr Colour HORIZON_HAZE{212, 222, 234};
// Over the ground the haze is greyer and darker than the sky at the horizon,
// so the horizon reads as a line.
constexpr Colour GROUND_HAZE{166, 180, 190};
constexpr Colour HIGH_SKY{86, 134, 204};
constexpr Colour ZENITH_SKY{56, 102, 184};

// A low ridge of hazy hills stands over the horizon to the right.
double hill_top(double azimuth) {
  return 0.75 * smoothstep(1, 6, azimuth) * (0.45 + 0.55 * fractal(azimuth * 0.45, 3.1, 7, 3));
}

// Cumulus over the land behind: azimuth of the middle, elevation of the flat
// base, half the width and the height of the heaped top, in degrees. Each is
// a heap of round puffs with ragged edges, flat below.
struct Cumulus {
  double azimuth, base, half_width, height;
};
constexpr Cumulus CLOUDS[] = {
    {-36, 1.3, 6, 3.5},    {-21, 0.9, 4, 2.2},   {-10.5, 1.4, 5.5, 4.6}, {-1, 2.3, 2.8, 1.8},
    {7.5, 1.0, 6.5, 5.2},  {17, 1.8, 3.2, 2.0},  {27, 1.1, 5.5, 3.6},    {42, 1.5, 4.5, 2.8},
    {55, 1.2, 6, 3.8},
};
constexpr int PUFFS = 11;

// How much of a cloud covers the direction, and how lit it is there (0 in
// the shade at the base, 1 on the sunlit tops).
double cloud_cover(const Cumulus& cloud, double azimuth, double elevation, std::uint32_t seed, double& light) {
  if (std::abs(azimuth - cloud.azimuth) > cloud.half_width * 1.4 || elevation < cloud.base) return 0;
  double cover = 0;
  light = 0;
  for (int k = 0; k < PUFFS; ++k) {
    const double spread = k == 0 ? 0 : 2 * hashed(k, 1, seed) - 1;
    const double size = k == 0 ? 1 : 0.3 + 0.4 * hashed(k, 2, seed);
    const double radius = cloud.half_width * 0.62 * size;
    const double centre_a = cloud.azimuth + spread * cloud.half_width * 0.6;
    const double tall = radius * 0.6;
    const double top = cloud.base + cloud.height * size * (1 - 0.5 * std::abs(spread));
    const double centre_e = std::max(cloud.base + 0.3 * tall, top - tall);
    const double dx = (azimuth - centre_a) / radius, dy = (elevation - centre_e) / tall;
    const double ragged = 0.22 * (fractal(azimuth * 1.4, elevation * 1.6, seed + 7u * static_cast<std::uint32_t>(k), 4) - 0.5);
    const double d = std::hypot(dx, dy) + ragged;
    const double c = smoothstep(1.0, 0.93, d);
    if (c > cover) cover = c, light = std::clamp(0.55 - 0.45 * dy + 0.2 * dx, 0.0, 1.0);
  }
  return cover * smoothstep(0, 0.12, elevation - cloud.base);
}

// A layer of fair-weather cumulus overhead, seen from below: heaps with grey,
// flat undersides and thin bright edges, in loose groups over clear blue. The
// heaps crowd together toward the horizon and fade into its haze, where the
// cumulus standing over the horizon take over.
constexpr double CLOUD_LAYER_HEIGHT = 1200;  // metres above the eye
constexpr double CLOUD_HEAP_SIZE = 400;      // metres
constexpr double CLOUD_LAYER_COVER = 0.3;    // share of the sky, as seen from afar

Colour under_cloud_layer(Colour clear, double azimuth, double elevation) {
  const double e = elevation * PI / 180, a = azimuth * PI / 180;
  const double distance = CLOUD_LAYER_HEIGHT / std::sin(e);
  const double across = distance * std::cos(e) * std::sin(a), behind = distance * std::cos(e) * std::cos(a);
  // Heaps smaller than a few pixels blend into an even veil.
  const double footprint = distance * PIXEL_ANGLE / std::sin(e);
  const double detail = 1 - smoothstep(60, 260, footprint);
  const double heaps = fractal(across / CLOUD_HEAP_SIZE, behind / CLOUD_HEAP_SIZE, 240, 5) +
                       0.35 * (fractal(across / 5000, behind / 5000, 300, 2) - 0.5);
  const double cover = smoothstep(0.55, 0.585, heaps) * detail + CLOUD_LAYER_COVER * (1 - detail);
  const double thickness = smoothstep(0.57, 0.75, heaps) * detail + 0.5 * (1 - detail);
  const Colour edge{247, 248, 251}, underside{160, 170, 190};
  Colour cloud = mixed(edge, underside, thickness);
  cloud = mixed(cloud, HORIZON_HAZE, 1 - std::exp(-distance / (0.5 * VISIBILITY)));
  return mixed(clear, cloud, cover * smoothstep(1, 6, elevation));
}

Colour sky(double azimuth, double elevation) {
  Colour c = mixed(HORIZON_HAZE, HIGH_SKY, std::pow(smoothstep(0, 16, elevation), 0.7));
  c = mixed(c, ZENITH_SKY, smoothstep(20, 85, elevation));
  if (elevation > 1) c = under_cloud_layer(c, azimuth, elevation);
  std::uint32_t seed = 100;
  for (const Cumulus& cloud : CLOUDS) {
    double light = 0;
    const double cover = cloud_cover(cloud, azimuth, elevation, seed++, light);
    if (cover <= 0) continue;
    const Colour lit{250, 250, 251}, shaded{192, 197, 210};
    const Colour white = mixed(shaded, lit, light);
    c = mixed(c, mixed(white, HORIZON_HAZE, 0.3 * (1 - smoothstep(0.5, 4, elevation))), cover);
  }
  const double hills = hill_top(azimuth);
  if (elevation < hills) c = mixed(Colour{112, 132, 136}, HORIZON_HAZE, 0.25 + 0.3 * elevation / hills);
  return c;
}

// ---- Ground: metres across (right positive) and behind (away) from the point below

// The sea lies to the left; the coast runs away behind the aircraft.
double coast(double behind) {
  return -0.1 * behind - 150 + 140 * std::sin(behind / 1700) + 60 * std::sin(behind / 530 + 1);
}

// A river winds to the coast across the land on the left.
double river(double behind) { return 1600 - 0.3 * behind + 300 * std::sin(behind / 1300) + 90 * std::sin(behind / 410); }

// A straight road from below the aircraft out to the right.
double road_offset(double across, double behind) { return (across - 0.42 * behind - 250) / std::hypot(1.0, 0.42); }

constexpr Colour FIELD_COLOURS[] = {
    {92, 132, 60}, {112, 144, 64}, {74, 112, 52}, {168, 158, 84}, {146, 116, 78}, {128, 142, 74}, {100, 124, 58},
};
constexpr Colour LAND_MEAN{108, 128, 66};
constexpr Colour FOREST{42, 72, 40};
constexpr Colour SAND{204, 192, 150};

// A patchwork of fields turned 25 degrees off the track, with darker hedges.
Colour fields(double across, double behind, double detail) {
  const double c = std::cos(0.44), s = std::sin(0.44);
  const double u = across * c + behind * s, v = -across * s + behind * c;
  const double row = std::floor(v / 230);
  const double uu = u + hashed(0, static_cast<std::int64_t>(row), 21) * 300;
  const double column = std::floor(uu / 330);
  const auto i = static_cast<std::int64_t>(column), j = static_cast<std::int64_t>(row);
  Colour field = FIELD_COLOURS[static_cast<int>(hashed(i, j, 23) * std::size(FIELD_COLOURS))];
  field = scaled(field, 0.9 + 0.2 * value_noise(u / 25, v / 25, 29));
  const double fu = uu - column * 330, fv = v - row * 230;
  const double edge = std::min({fu, 330 - fu, fv, 230 - fv});
  if (edge < 5) field = mixed(field, Colour{58, 78, 42}, 0.7);
  return mixed(LAND_MEAN, field, detail);
}

Colour town(double across, double behind, double detail, double& weight) {
  const double d = std::hypot((across - 800) / 450, (behind - 5000) / 700);
  weight = 1 - smoothstep(0.7, 1.0, d + 0.25 * (fractal(across / 300, behind / 300, 41, 2) - 0.5));
  const double u = across / 42, v = behind / 42;
  const auto i = static_cast<std::int64_t>(std::floor(u)), j = static_cast<std::int64_t>(std::floor(v));
  const bool street = u - std::floor(u) > 0.78 || v - std::floor(v) > 0.8;
  const double h = hashed(i, j, 43);
  const Colour roof = h < 0.45 ? Colour{158, 86, 64} : h < 0.75 ? Colour{170, 168, 160} : Colour{96, 124, 70};
  return mixed(Colour{146, 134, 116}, street ? Colour{120, 118, 112} : roof, detail);
}

Colour ground(double across, double behind, double distance, double footprint, double depression) {
  const double detail = 1 - smoothstep(80, 600, footprint);
  // Features narrower than a pixel fade with their share of it.
  const auto line_cover = [&](double offset, double half_width) {
    return std::clamp((half_width + footprint * 0.5 - std::abs(offset)) / std::max(footprint, 1.0), 0.0, 1.0) *
           std::min(1.0, 2 * half_width / std::max(footprint, 1.0) + 0.15);
  };

  Colour c;
  const double shore = across - coast(behind);
  if (shore < 0) {
    // The sea, darker below, taking the sky's light toward the horizon.
    const Colour deep{34, 70, 102}, reflecting{126, 154, 180};
    c = mixed(deep, reflecting, 1 - smoothstep(0, 20, depression));
    c = scaled(c, 0.94 + 0.12 * value_noise(across / 40, behind / 90, 51) * detail);
  } else {
    c = fields(across, behind, detail);
    const double woods = fractal(across / 700, behind / 700, 67, 4);
    if (woods > 0.66) {
      const double canopy = 0.85 + 0.3 * value_noise(across / 12, behind / 12, 63) * detail + 0.15 * (1 - detail);
      c = mixed(c, scaled(FOREST, canopy), smoothstep(0.66, 0.69, woods));
    }
    double in_town = 0;
    const Colour houses = town(across, behind, detail, in_town);
    c = mixed(c, houses, in_town);
    c = mixed(c, Colour{52, 92, 118}, line_cover(across - river(behind), 22));
    c = mixed(c, Colour{150, 148, 140}, line_cover(road_offset(across, behind), 7));
    c = mixed(c, SAND, line_cover(shore - 5, 5));
  }
  // Shadows of the clouds overhead.
  const double shadow = fractal(across / 1600 + 3, behind / 1600, 71, 3);
  c = scaled(c, 1 - 0.22 * smoothstep(0.58, 0.64, shadow));
  return mixed(c, GROUND_HAZE, 0.85 * (1 - std::exp(-distance / VISIBILITY)));
}

// The view for one texture pixel: `across` degrees right of the middle along
// the mirror's width, after the line of sight has been tipped `down` degrees
// below the horizon about the wings' axis, as the pitch tips it. The view
// looks straight down at 90 degrees, and ahead under the aircraft beyond.
Colour view(double across, double down) {
  const double a = across * PI / 180, d = down * PI / 180;
  // Right, behind, up.
  const double x = std::sin(a), y = std::cos(a) * std::cos(d), z = -std::cos(a) * std::sin(d);
  if (z >= 0) return sky(std::atan2(x, y) * 180 / PI, std::asin(z) * 180 / PI);
  const double distance = EYE_HEIGHT / -z;
  const double footprint = distance * PIXEL_ANGLE / std::max(-z, 0.02);
  return ground(distance * x, distance * y, distance, footprint, std::asin(-z) * 180 / PI);
}

void landscape(cairo_t* cr) {
  const int w = LANDSCAPE_SIZE.x, h = LANDSCAPE_SIZE.y;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      Colour sum{0, 0, 0};
      for (int j = 0; j < SUBSAMPLES; ++j)
        for (int i = 0; i < SUBSAMPLES; ++i) {
          const double px = x + (i + 0.5) / SUBSAMPLES, py = y + (j + 0.5) / SUBSAMPLES;
          const Colour c = view((px - BEHIND_COLUMN) / PIXELS_PER_DEGREE, (py - HORIZON_ROW) / PIXELS_PER_DEGREE);
          sum.r += c.r, sum.g += c.g, sum.b += c.b;
        }
      // A little noise keeps the palette's steps from showing as bands.
      const double jitter = 3 * (hashed(x, y, 97) - 0.5);
      const auto channel = [jitter](double v) {
        return static_cast<std::uint32_t>(std::clamp(v / (SUBSAMPLES * SUBSAMPLES) + jitter, 8.0, 255.0) + 0.5);
      };
      row[x] = 0xFF000000u | channel(sum.r) << 16 | channel(sum.g) << 8 | channel(sum.b);
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(image);
}

// ---- The mirror's ring and bracket

void oval_path(cairo_t* cr, const Oval& o, double inset = 0) {
  cairo_save(cr);
  cairo_translate(cr, o.left + o.width / 2.0, o.top + o.height / 2.0);
  cairo_scale(cr, o.width / 2.0 - inset, o.height / 2.0 - inset);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
  cairo_restore(cr);
}

// A dark moulded ring, lit from above, round a window painted exactly.
void ring(cairo_t* cr) {
  oval_path(cr, RING_OVAL);
  cairo_pattern_t* light = cairo_pattern_create_linear(0, RING_OVAL.top, 0, RING_OVAL.top + RING_OVAL.height);
  cairo_pattern_add_color_stop_rgb(light, 0, 0.42, 0.42, 0.44);
  cairo_pattern_add_color_stop_rgb(light, 0.5, 0.2, 0.2, 0.21);
  cairo_pattern_add_color_stop_rgb(light, 1, 0.1, 0.1, 0.11);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  oval_path(cr, RING_OVAL, 1.5);
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.57);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, art::WINDOW);
  oval_path(cr, WINDOW_OVAL);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Two short strips slanting up and out from the mirror's sides.
void bracket(cairo_t* cr) {
  const double top = BRACKET_AREA.top, bottom = BRACKET_AREA.top + BRACKET_AREA.height;
  const double left = BRACKET_AREA.left, right = BRACKET_AREA.left + BRACKET_AREA.width;
  set_source(cr, grey(72));
  cairo_move_to(cr, left, top);
  cairo_line_to(cr, left + 12, top);
  cairo_line_to(cr, left + 30, bottom);
  cairo_line_to(cr, left + 18, bottom);
  cairo_close_path(cr);
  cairo_move_to(cr, right, top);
  cairo_line_to(cr, right - 12, top);
  cairo_line_to(cr, right - 30, bottom);
  cairo_line_to(cr, right - 18, bottom);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  const auto [w, h] = GAUGE_SIZE;
  art.bitmap(BRACKET_BITMAP, w, h, bracket);
  art.bitmap(LANDSCAPE_BITMAP, LANDSCAPE_SIZE.x, LANDSCAPE_SIZE.y, landscape);
  art.bitmap(LANDSCAPE_BITMAP + 1, w, h, ring, {.has_window = true, .exact_colours = {}});
}
