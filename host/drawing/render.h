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
    std::vector<std::pair<int, int>> row_spans;  // a window's only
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

  // A bitmap drawn once as it lands in device pixels through a scale, kept
  // while its placement stays: from device pixel (x, y), and for a window
  // where each of its rows is not transparent.
  struct Placed {
    double scale_x = 0, scale_y = 0, fraction_x = 0, fraction_y = 0;
    bool bilinear = false;
    int x = 0, y = 0;
    int x_from_whole = 0, y_from_whole = 0;  // margin left and above the bitmap's first whole pixel
    cairo_surface_t* surface = nullptr;
    std::vector<std::pair<int, int>> row_spans;  // a window's only
  };
  // Null when cr turns or shears what it draws.
  const Placed* placed_copy(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear);
  // Paints a bitmap at (x, y) through cr, from its placed copy where cr scales.
  void paint_placed(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear);
  cairo_surface_t* surface(ID id, Use use, Light light);

  // Sets, as cr's source, `image` carried onto the gauge by `to_gauge` and
  // resampled in device pixels, clipped to where it lands (and to `within`,
  // a box in gauge pixels, when given). False when nothing of it shows; else
  // the caller draws with the source and then restores cr.
  // A window, placed in device pixels, limits the work to its rows' spans.
  bool set_turned_source(cairo_t* cr, const Converted& image, const cairo_matrix_t& to_gauge, bool bilinear,
                         const double* within = nullptr, const Placed* window = nullptr);

  void draw_bitmap(cairo_t* cr, ID id, double x, double y, Light light, bool bilinear);
  void draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_string(cairo_t* cr, const ElementState& state, Light light);

  const GaugeModule& module_;
  Size native_;
  std::map<std::tuple<ID, Use, Light>, Converted> surfaces_;
  std::map<std::tuple<ID, Use, Light>, Placed> placed_;
  cairo_surface_t* scratch_ = nullptr;  // turned bitmaps, resampled in device pixels
  BaseLayer base_;
  // The kept frame and what it shows.
  std::unique_ptr<Image> frame_;
  std::vector<ElementState> frame_elements_;
  RenderOptions frame_options_;
  FontCache fonts_;
};

}  // namespace host
