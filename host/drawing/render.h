// Draws a gauge as the panel shows it: its element chain after an update
// pass, in draw order, with the panel's transparency, lighting and text.
//
// The renderer's words:
// - laid: written by the renderer straight into a frame's own pixels, with
//   the rounding cairo's compositing has, in place of drawing through cairo;
//   needles, sprites, sliders, icons and static images are laid into a frame
//   wherever cairo would only scale and shift them or turn a bitmap.
// - base layer: the static images a chain starts with, drawn once at the
//   frame's size and light, under every frame.
// - kept: the frame the renderer keeps from one refresh to the next. A new
//   frame starts from it, and a frame whose elements all draw as before is
//   the kept frame itself.
// - touched: the columns of each row a frame's elements drew over the base
//   layer; the next frame restores them from it (restored) before drawing.
// - staying: a bitmap drawn in the same place in every frame while its
//   element stays as it is (a static image past the base layer, a sprite's
//   frame). Its opaque runs stay in the kept frame, laid again only where
//   something was restored or drawn over them.
// - soft: a run of a bitmap's pixels that are not all opaque, as a scaled
//   bitmap's edges. A staying bitmap's soft run is kept too (kept soft)
//   where nothing has been drawn under it since the frame was last drawn
//   whole: beyond each row's reach, the columns drawn over since then.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base_layer.h"
#include "bitmap_cache.h"
#include "cairo_path.h"
#include "fonts.h"
#include "frame_target.h"
#include "image.h"
#include "instance.h"
#include "kept_frame.h"
#include "module.h"
#include "placed_copies.h"
#include "render_options.h"
#include "turned_rows.h"

namespace host {

class Renderer {
 public:
  // Bitmaps and faces are converted at first use and kept for the
  // renderer's life; the renderers of a module's placements share its
  // bitmaps through `bitmaps`.
  explicit Renderer(const GaugeModule& module);
  explicit Renderer(std::shared_ptr<rendering::ModuleBitmaps> bitmaps);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  Size native_size() const { return native_; }

  // Draws the instance's elements in gauge pixels through cr's transformation.
  // An element placed nowhere (a shift, turn or direction that is not a
  // finite number) is left out, but for a sprite's frame, which does not
  // move; everything else is drawn. At night, with the instrument lights at
  // `panel_light`.
  void draw(cairo_t* cr, const GaugeInstance& instance, Lighting lighting, double panel_light = FULL_PANEL_LIGHT);
  void draw(cairo_t* cr, std::span<const ElementState> elements, Lighting lighting,
            double panel_light = FULL_PANEL_LIGHT);

  // The instance on a transparent image of the requested size.
  Image render(const GaugeInstance& instance, const RenderOptions& options = {});
  Image render(std::span<const ElementState> elements, const RenderOptions& options = {});

  // The frame of the instance or of these element states, drawn into an
  // image the renderer keeps and valid until its next frame: what a panel
  // shows of the gauge at every refresh.
  const Image& frame(const GaugeInstance& instance, const RenderOptions& options = {});
  const Image& frame(std::span<const ElementState> elements, const RenderOptions& options = {});
  // How many frames have been drawn anew rather than kept: a frame that
  // leaves it as it was is the one before.
  long frames_drawn() const { return frames_drawn_; }

 private:
  using Use = rendering::Use;
  using Light = rendering::Light;

  // How a drawing reaches the image: laid into the frame's pixels, or
  // through cairo.
  enum class Path { laid, cairo };
  // What is drawn, as far as the choice of path goes.
  enum class Drawing { bitmap, turned_bitmap, turned_through_window, text };
  Path path_for(Drawing drawing, cairo_t* cr) const;

  Size size_for(const RenderOptions& options) const;
  // Carries cr's gauge pixels onto an image of that size as the options place the gauge.
  void place(cairo_t* cr, const RenderOptions& options, int width, int height) const;
  const rendering::BaseLayer& base_layer(std::span<const ElementState> elements, const RenderOptions& options,
                                         int width, int height);
  // Draws the elements onto an image of the frame's size over the base
  // layer: copied in whole, or where `unrestored` is given, restored only
  // there.
  void draw_frame(Image& image, std::span<const ElementState> elements, const RenderOptions& options,
                  rendering::FrameRecord& record, rendering::Spans* unrestored = nullptr);
  // A frame is drawn without a clip of its own: all of it, without asking cairo.
  sampling::Bounds clip_of(cairo_t* cr) const;
  void finish_restore() {
    if (target_) target_->finish_restore();
  }
  // Cairo is to draw within a box in user space: into a frame, that is
  // restored first and the box recorded as touched.
  void cairo_draws(cairo_t* cr, double x, double y, double width, double height) {
    if (target_) target_->drawn_by_cairo(cr, x, y, width, height);
  }

  // Paints a bitmap at (x, y) through cr, from its placed copy where cr scales.
  // `stays`: the bitmap is drawn at that place in every frame while the
  // elements that draw such bitmaps stay as they are, a static image or a
  // sprite's frame.
  void draw_bitmap(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear, bool stays = false);
  void draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_sprite_texture(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_string(cairo_t* cr, const ElementState& state, Light light);
  // Where a bitmap turned lands and how to resample it there, in cr's
  // device pixels; false when nothing of it shows.
  bool turned_rows(cairo_t* cr, const rendering::Converted& image, rendering::TurnPivot& pivot,
                   const cairo_matrix_t& to_gauge, double pivot_x, double pivot_y, bool bilinear, const double* within,
                   const rendering::Placed* window, std::optional<rendering::TurnedRows>& rows);

  Size native_;
  // The bitmaps the renderer holds and their copies placed in the frame.
  std::unique_ptr<rendering::BitmapCache> bitmaps_;
  std::unique_ptr<rendering::PlacedCopies> copies_;
  rendering::TurnedScratch scratch_;
  std::vector<rendering::CellRows> cell_rows_;  // where the rows cross each cell of a turned bitmap
  rendering::LayingRoom room_;
  rendering::BaseLayer base_;
  rendering::KeptFrame kept_;
  // While a frame is drawn, its own pixels, which needles, sprites and
  // bitmaps are laid into. Null otherwise: everything goes through cairo.
  rendering::FrameTarget* target_ = nullptr;
  FontCache fonts_;
  long frames_drawn_ = 0;
};

}  // namespace host
