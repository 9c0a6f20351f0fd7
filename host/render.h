// Draws a gauge as the panel shows it: its element chain after an update
// pass, in draw order, with the panel's transparency, lighting and text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "instance.h"
#include "module.h"

namespace host {

// Day: the instruments as they are. Night: a dim cabin, with the luminous
// elements lit by the panel lights.
enum class Lighting { day, night };

struct RenderOptions {
  int width = 0;  // 0 (with height 0): the gauge's own size
  int height = 0;
  Lighting lighting = Lighting::day;
};

struct Rgba {
  std::uint8_t r, g, b, a;
};

// A drawn image, cairo's premultiplied ARGB underneath.
class Image {
 public:
  Image(int width, int height);
  explicit Image(cairo_surface_t* adopted);
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  ~Image();

  int width() const;
  int height() const;
  // The pixel with its colour undone from the alpha.
  Rgba pixel(int x, int y) const;
  cairo_surface_t* surface() const { return surface_; }

  // Reads a PNG file; throws HostError naming the file.
  static Image read_png(const std::string& path);
  // Writes a PNG through a temporary file beside `path`, renamed into place
  // when complete; throws HostError naming the file.
  void write_png(const std::string& path) const;

 private:
  cairo_surface_t* surface_ = nullptr;
};

// The gauge's own size in pixels: its background bitmap.
struct Size {
  int width;
  int height;
};

class Renderer {
 public:
  // Bitmaps and faces are converted at first use and kept for the module's life.
  explicit Renderer(const GaugeModule& module);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  Size native_size() const { return native_; }

  // Draws the instance's elements in gauge pixels through cr's transformation.
  void draw(cairo_t* cr, const GaugeInstance& instance, Lighting lighting);

  // The instance on a transparent image of the requested size.
  Image render(const GaugeInstance& instance, const RenderOptions& options = {});

 private:
  enum class Use { plain, sprite_frame, sprite_window };
  enum class Light { day, dim, lit };

  // A bitmap as the renderer draws it, with where it is not transparent: its
  // whole box, and for a window the span of each row.
  struct Converted {
    cairo_surface_t* surface = nullptr;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<std::pair<int, int>> row_spans;
  };

  const Converted* converted(ID id, Use use, Light light);
  cairo_surface_t* surface(ID id, Use use, Light light);
  cairo_font_face_t* font_face(const std::string& face, int weight);
  cairo_scaled_font_t* scaled_font(const ELEMENT_STRING& text);

  // Sets, as cr's source, `image` carried onto the gauge by `to_gauge` and
  // resampled in device pixels, clipped to where it lands (and to `within`,
  // a box in gauge pixels, when given). False when nothing of it shows; else
  // the caller draws with the source and then restores cr.
  // A window (at `window_at` on the gauge) limits the work to its rows' spans.
  bool set_turned_source(cairo_t* cr, const Converted& image, const cairo_matrix_t& to_gauge, bool bilinear,
                         const double* within = nullptr, const Converted* window = nullptr,
                         PIXPOINT window_at = {0, 0});

  void draw_bitmap(cairo_t* cr, ID id, double x, double y, Light light, bool bilinear);
  void draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_string(cairo_t* cr, const ElementState& state, Light light);

  const GaugeModule& module_;
  Size native_;
  std::map<std::tuple<ID, Use, Light>, Converted> surfaces_;
  cairo_surface_t* scratch_ = nullptr;  // turned bitmaps, resampled in device pixels
  std::map<std::pair<std::string, int>, cairo_font_face_t*> faces_;
  std::map<std::tuple<std::string, int, int>, cairo_scaled_font_t*> scaled_fonts_;
};

// The face fontconfig is asked for when a gauge names `face`: the gauge's own
// face where installed, else a substitute drawn alike.
std::string font_family_for(const std::string& face);

// Lets go of the font caches cairo and fontconfig keep for the process, so a
// leak checker sees only leaks of ours. Only with no image, renderer or other
// drawing object left, just before exit.
void release_font_caches();

}  // namespace host
