// Draws a gauge as the panel shows it: its element chain after an update
// pass, in draw order, with the panel's transparency, lighting and text.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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

namespace sampling {
struct Bounds;
struct Cell;
struct Ring;
}

// Day: the instruments as they are. Night: a dim cabin, with the luminous
// elements lit by the panel lights.
enum class Lighting { day, night };

struct RenderOptions {
  int width = 0;  // 0 (with height 0): the gauge's own size
  int height = 0;
  Lighting lighting = Lighting::day;
  // A gauge that lies between whole pixels, as on a panel, is drawn from
  // (left, top) of the image, drawn_width by drawn_height pixels; 0 for the
  // image's own width or height.
  double left = 0, top = 0, drawn_width = 0, drawn_height = 0;
  // What the gauge is drawn over, an image of the requested size, in place
  // of transparency: the panel under a gauge's box, so that the gauge's
  // edges blend with it as when drawn straight onto the panel. Kept by the
  // caller, and the same image while its pixels stay.
  const Image* backdrop = nullptr;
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

  // A stretch of one row of a colour bitmap that is not transparent, and
  // whether every pixel of it is opaque; its pixels start at `at` among the
  // bitmap's run pixels.
  struct Run {
    int y, x1, x2;
    bool opaque;
    std::uint32_t at;
  };
  // A row's runs together: where they are among the bitmap's runs, the
  // columns from the first to the end of the last, the widest gap between
  // two of them, and whether every one is opaque; and of those that are not,
  // the first's start and the last's end, and those on either side of the gap.
  struct RunRow {
    int y, first, last;
    int x1, x2, gap_from, gap_to;
    bool opaque;
    int soft_from, soft_to, soft_to_before_gap, soft_from_after_gap;
  };
  // A bitmap as the renderer draws it, with where it is not transparent: its
  // whole box, for a window the span of each row, and for a colour bitmap
  // its runs.
  struct Converted {
    cairo_surface_t* surface = nullptr;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<std::pair<int, int>> row_spans;  // a window's only
    std::vector<Run> runs;                       // a colour bitmap's only
    std::vector<RunRow> run_rows;
    // The runs' pixels one after another: laying a bitmap reads no more than
    // it lays, where reading its rows would bring all of them into the cache.
    std::vector<std::uint32_t> run_pixels;
    bool soft = false;                           // whether any run is
    // Where a plain bitmap is thin or scattered, the boxes of sample
    // positions that can read what it shows: it is sampled turned over them
    // alone, not over one box round it all. Found when it is first turned.
    mutable std::optional<std::vector<sampling::Cell>> cells;
    // A plain bitmap's pixels with a transparent margin all round, for
    // resampling it turned: every sample near its edges lies inside.
    std::vector<std::uint32_t> padded;
    // The padded pixels with each row beside the next, for the sampler that
    // reads a sample's four pixels at once. Made when it is first turned with
    // a bilinear filter.
    mutable std::vector<std::uint32_t> paired;
    // The point the bitmap last turned on, and once it has turned on it twice
    // running, as a compass card does, its rings of one colour about it.
    struct Pivot {
      double x = -HUGE_VAL, y = -HUGE_VAL;
      bool rings_found = false;
      std::vector<sampling::Ring> rings;
    };
    mutable Pivot pivot;
  };

  // Draws the elements onto an image of the frame's size: the kept base
  // layer copied in, then every element above it.
  // `touched`, when given, holds the columns of each row that the image's
  // elements drew over its base layer: only those are restored from the base
  // layer before drawing, and afterwards it holds those of this frame.
  void draw_frame(Image& image, std::span<const ElementState> elements, const RenderOptions& options,
                  std::vector<std::pair<int, int>>* touched = nullptr);
  void drop_frame_cr();

  // The static images the chain starts with, drawn once at a frame's size
  // and light and kept until either changes: most of what a frame shows.
  struct BaseLayer {
    int width = 0, height = 0;
    RenderOptions options;
    std::size_t elements = 0;  // how many of the chain's first elements it holds
    std::unique_ptr<Image> image;
    // Each row's columns from its first pixel that is not transparent to
    // after its last: restoring elsewhere clears, with nothing to read.
    std::vector<std::pair<int, int>> shown;
  };
  const BaseLayer& base_layer(std::span<const ElementState> elements, const RenderOptions& options, int width,
                              int height);

  const Converted* converted(ID id, Use use, Light light);
  // Carries cr's gauge pixels onto an image of that size as the options place the gauge.
  void place(cairo_t* cr, const RenderOptions& options, int width, int height) const;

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
    int first_shown = 0, last_shown = 0;         // a window's rows from the first that shows to after the last
    int first_column = 0, last_column = 0;       // and its columns
    // For each row of a window, whether its span is all fully open, as a
    // window on whole pixels is: what shows through there needs no mask.
    std::vector<unsigned char> row_open;
    std::vector<Run> runs;                       // a colour bitmap's only
    std::vector<RunRow> run_rows;
    std::vector<std::uint32_t> run_pixels;
    bool soft = false;                           // whether any run is
    // Whether the runs are found: not for a copy laid once, as a slider
    // sliding between pixels makes one anew every frame, until it is laid again.
    bool runs_found = false;
  };
  // Null when cr turns or shears what it draws. `find_runs`: find a colour
  // copy's runs when it is made, not only when it is used again.
  const Placed* placed_copy(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear,
                            bool find_runs = true);
  // A colour copy without its runs laid over the frame's pixels row by row.
  void lay_copy(const Placed& copy);
  // Paints a bitmap at (x, y) through cr, from its placed copy where cr scales.
  // `stays`: the bitmap is drawn at that place in every frame while the
  // elements that draw such bitmaps stay as they are, a static image or a
  // sprite's frame.
  void paint_placed(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear, bool stays = false);
  cairo_surface_t* surface(ID id, Use use, Light light);

  // Where `image`, carried onto the gauge by `to_gauge`, lands in device
  // pixels (within `within`, a box in gauge pixels, and the rows where
  // `window` shows, when given, and cr's clip), and how to resample it there
  // row by row. False when nothing of it shows.
  struct TurnedRows;
  // `pivot_x` and `pivot_y` are the point of the image that stays where it is
  // however much it turns.
  // The clip in device pixels of what cr draws into.
  sampling::Bounds clip_of(cairo_t* cr) const;
  bool turned_rows(cairo_t* cr, const Converted& image, const cairo_matrix_t& to_gauge, double pivot_x, double pivot_y,
                   bool bilinear, const double* within, const Placed* window, std::optional<TurnedRows>& rows);
  // Sets, as cr's source, the turned image resampled into a scratch image,
  // clipped to where it lands; the caller draws with the source and then
  // restores cr. A window, placed in device pixels, limits the work to its
  // rows' spans.
  void set_turned_source(cairo_t* cr, TurnedRows& rows, const Placed* window = nullptr);
  // The same samples laid straight over the frame's pixels, through the
  // window's coverage when given.
  void lay_turned(TurnedRows& rows, const Placed* window = nullptr);
  // A colour bitmap's runs laid over the frame's pixels from device pixel (x,
  // y). The opaque runs of a bitmap that stays are left out of the columns
  // drawn over the base layer: they stay in the kept frame, and are laid
  // again only where something drew over them. `soft`: some run is not opaque.
  void lay_runs(const std::vector<Run>& runs, const std::vector<RunRow>& rows, bool soft, const std::uint32_t* pixels, int x, int y,
                bool stays = false);
  // The runs of a bitmap that does not stay and has soft runs, those side by
  // side laid as one.
  void lay_joined_runs(const std::vector<Run>& runs, const std::uint32_t* pixels, int x, int y);
  // The same for the first bitmap drawn while the frame is still to be
  // restored: each row's runs are laid over the base layer's pixels where
  // the row is to be restored, and only the rest of that is restored.
  void lay_runs_restoring(const std::vector<Run>& runs, const std::vector<RunRow>& rows, const std::uint32_t* pixels, int x,
                          int y);
  // Records that the frame's pixels of row y from x1 to x2 were drawn over.
  void touch(int y, int x1, int x2);
  // The same beyond the columns of row y reached before.
  [[gnu::noinline]] void reach_beyond(int y, int x1, int x2);
  // Records a soft run of a bitmap that stays, from x1 to x2 in row y, as
  // kept, on its side of the columns reached.
  void keep_soft(int y, int x1, int x2);
  // The same for every row a box in user space, and a pixel round it, reaches.
  void touch_box(cairo_t* cr, double x, double y, double width, double height);

  void draw_bitmap(cairo_t* cr, ID id, double x, double y, Light light, bool bilinear, bool stays = false);
  void draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear);
  void draw_string(cairo_t* cr, const ElementState& state, Light light);

  const GaugeModule& module_;
  Size native_;
  std::map<std::tuple<ID, Use, Light>, Converted> surfaces_;
  std::map<std::tuple<ID, Use, Light>, Placed> placed_;
  cairo_surface_t* scratch_ = nullptr;  // turned bitmaps, resampled in device pixels
  std::vector<std::uint32_t> samples_;  // one row of them, laid straight into a frame
  // The stretches of the rows of a turned bitmap to sample, each with its
  // first sample's position in the bitmap's pixels, 16.16 fixed point.
  struct RowStretch {
    int y, from, to;
    std::int32_t u, v;
  };
  std::vector<RowStretch> row_stretches_;
  struct CellRows;
  std::vector<CellRows> cell_rows_;     // where the rows cross each cell of a turned bitmap
  BaseLayer base_;
  int base_generation_ = 0;  // counts the base layers drawn
  // While draw_frame draws, the frame's own pixels, which needles, sprites
  // and bitmaps are drawn straight into, and for each of its rows the
  // columns drawn over the base layer. Null otherwise: everything goes
  // through cairo.
  struct Target {
    unsigned char* data;
    int width, height, stride;
    std::vector<std::pair<int, int>>* touched;
    // The kept frame's columns of each row restored from the base layer
    // before this frame, and whether the opaque runs of the bitmaps that stay
    // are in it as the last frame laid them: null for a new image.
    const std::vector<std::pair<int, int>>* restored = nullptr;
    // The base layer's pixels, and the columns of each row still to be
    // restored from it.
    const unsigned char* base = nullptr;
    std::vector<std::pair<int, int>>* unrestored = nullptr;
    const std::pair<int, int>* base_shown = nullptr;
    // For each row of a kept frame, the columns anything has drawn over its
    // base layer in since the frame was last drawn whole. The soft runs of
    // bitmaps that stay lying beyond them have nothing that moves under them:
    // they stay in the kept frame as the opaque runs do. Null for a new image.
    std::vector<std::pair<int, int>>* reach = nullptr;
    // For each row, where the soft runs kept so lie: left of the columns
    // reached up to the first value, right of them from the second; as the
    // last frame found them, and as this one finds them.
    const std::pair<int, int>* kept_soft = nullptr;
    std::vector<std::pair<int, int>>* kept_soft_now = nullptr;
  };
  // Restores what is left to restore of the kept frame before anything but
  // the first needle, sprite, icon or slider is drawn.
  void finish_restore();
  // Copies the base layer's pixels of row y from x1 to x2 into the frame.
  void restore(int y, int x1, int x2);
  bool restore_pending_ = false;
  const Target* target_ = nullptr;
  // The kept frame, what it shows, the base layer under it and, for each of
  // its rows, the columns its elements drew over that layer.
  std::unique_ptr<Image> frame_;
  // Draws into the kept frame, from one frame to the next: making one costs
  // as much as drawing a small gauge's frame.
  cairo_t* frame_cr_ = nullptr;
  std::vector<ElementState> frame_elements_;
  RenderOptions frame_options_;
  int frame_base_generation_ = -1;
  std::vector<std::pair<int, int>> frame_touched_;
  std::vector<std::pair<int, int>> frame_restored_, frame_unrestored_, frame_reach_;
  std::vector<std::pair<int, int>> frame_kept_soft_, kept_soft_now_;
  // Set while drawing a kept frame when something is drawn over a soft run
  // kept from the frame before, where it was not restored: that run is laid
  // over what the frame before left, so the frame is drawn again whole.
  bool kept_soft_drawn_over_ = false;
  // Whether the bitmaps that stay in the kept frame have soft runs, which
  // only what was reached is kept for: so until a frame lays none.
  bool soft_staying_ = false, soft_staying_seen_ = false;
  // Which elements that draw bitmaps that stay drew in the kept frame, and
  // in the frame being drawn.
  std::vector<bool> frame_staying_, staying_;
  FontCache fonts_;
};

}  // namespace host
