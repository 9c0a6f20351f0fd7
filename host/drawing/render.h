// Draws a gauge as the panel shows it: its element chain after an update
// pass, in draw order, with the panel's transparency, lighting and text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fonts.h"
#include "image.h"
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
  // An element placed nowhere (a shift, turn or direction that is not a
  // finite number) is left out; everything else is drawn.
  void draw(cairo_t* cr, const GaugeInstance& instance, Lighting lighting);
  void draw(cairo_t* cr, std::span<const ElementState> elements, Lighting lighting);

  // The instance on a transparent image of the requested size.
  Image render(const GaugeInstance& instance, const RenderOptions& options = {});
  Image render(std::span<const ElementState> elements, const RenderOptions& options = {});

  // The frame of the instance or of these element states, drawn into an
  // image the renderer keeps and valid until its next frame: what a panel
  // shows of the gauge at every refresh.
  const Image& frame(const GaugeInstance& instance, const RenderOptions& options = {});
  const Image& frame(std::span<const ElementState> elements, const RenderOptions& options = {});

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

  // Draws the elements onto an image of the frame's size: the kept base
  // layer copied in, then every element above it.
  void draw_frame(Image& image, std::span<const ElementState> elements, const RenderOptions& options);

  // The static images the chain starts with, drawn once at a frame's size
  // and light and kept until either changes: most of what a frame shows.
  struct BaseLayer {
    int width = 0, height = 0;
    Lighting lighting = Lighting::day;
    std::size_t elements = 0;  // how many of the chain's first elements it holds
    std::unique_ptr<Image> image;
  };
  const BaseLayer& base_layer(std::span<const ElementState> elements, const RenderOptions& options, int width,
                              int height);

  const Converted* converted(ID id, Use use, Light light);
  cairo_surface_t* surface(ID id, Use use, Light light);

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
  BaseLayer base_;
  // The kept frame and what it shows.
  std::unique_ptr<Image> frame_;
  std::vector<ElementState> frame_elements_;
  RenderOptions frame_options_;
  FontCache fonts_;
};

}  // namespace host
