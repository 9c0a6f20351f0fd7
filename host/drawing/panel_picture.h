// The picture of a whole panel: each window at its size, side by side in
// file order, filled with its background colour, and each gauge's kept frame
// laid over it in line order, the gauge drawn in the frame where its box lies
// and over the window's paint there. A gauge shows only inside its window,
// and its frame is that part of its box alone, however large the box.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "image.h"
#include "instance.h"
#include "module.h"
#include "render.h"

namespace host {

// A window's paint, 0 to 255 a channel.
struct Paint {
  int r, g, b;
};

// A panel window as the picture lays it out, in its own size_mm space.
struct PictureWindow {
  std::string section;  // "Window00"
  int width = 0, height = 0;
  std::optional<Paint> background;
  std::shared_ptr<const Bitmap> bitmap;  // scaled to the window, over the paint
};

// A gauge of the panel, at its line's place in its window; a width alone
// keeps the gauge's proportions. The module and instance outlive the picture.
struct PictureGauge {
  const GaugeModule* module = nullptr;
  const GaugeInstance* instance = nullptr;
  std::size_t window = 0;  // among the picture's windows
  int x = 0, y = 0;
  std::optional<int> width, height;
  std::string name;  // how messages name it: "line 3: gauge00"
};

// Where a gauge lands in the picture, in picture pixels.
struct GaugeBox {
  double x, y, width, height;
};

// A window's paint under that lighting.
Paint window_colour(const PictureWindow& window, Lighting lighting);

// The window's paint and bitmap under that lighting, `scale` picture pixels
// a unit of its size_mm space, at (x, 0) of the picture `cr` draws.
void paint_window(cairo_t* cr, const PictureWindow& window, double x, double scale, Lighting lighting);
// The same alone, as its own picture.
Image window_picture(const PictureWindow& window, double scale, Lighting lighting);

// Where a picture lays out its windows and gauges, and nothing of the gauges
// themselves: what stays true of the layout after the gauges it was made with
// have been installed anew or have gone.
struct PanelPlaces {
  int width = 0, height = 0;
  double scale = 1;
  struct Window {
    double x;  // its left edge in the picture
    PictureWindow window;
  };
  std::vector<Window> windows;  // those with gauges, in file order
  std::vector<GaugeBox> boxes;  // one per gauge, in line order
};

class PanelPicture {
 public:
  // `windows`: those with gauges, in file order; `gauges` in line order.
  // `scale`: picture pixels per unit of the windows' size_mm space. A gauge
  // drawn larger than its window, which could never show whole, is refused
  // with a HostError naming it.
  PanelPicture(std::vector<PictureWindow> windows, std::vector<PictureGauge> gauges, double scale);

  int width() const { return width_; }
  int height() const { return height_; }
  double scale() const { return scale_; }
  const std::vector<GaugeBox>& boxes() const { return boxes_; }  // one per gauge, in line order

  // Each window with gauges, at its left edge in the picture, in file order.
  struct WindowPlace {
    double x;
    const PictureWindow* window;
  };
  const std::vector<WindowPlace>& windows() const { return windows_; }
  PanelPlaces places() const;

  // The gauges as their instances show now; at night with the instrument
  // lights at `panel_light`.
  Image draw(Lighting lighting, double panel_light = FULL_PANEL_LIGHT);
  // The same in a picture kept from one call to the next, in which only the
  // gauges whose frames changed since are laid again, each box over the
  // windows' paint with every gauge that reaches into it; `changed` is set
  // to those boxes (the whole picture at first and when the lighting
  // changes). Valid until the next call.
  const Image& update(Lighting lighting, double panel_light, std::vector<PixelRect>& changed);

 private:
  // The whole pixels a gauge's box reaches inside its window: its frame's
  // image; empty for a gauge wholly outside its window.
  using PixelBox = PixelRect;

  void paint_windows(cairo_t* cr, Lighting lighting) const;
  // Each gauge's frame as its instance shows now, drawn where it changed.
  const Image& gauge_frame(std::size_t gauge, Lighting lighting, double panel_light);
  // Lays the gauge's frame over the picture cr draws, at its box.
  void lay(cairo_t* cr, std::size_t gauge, const Image& frame) const;

  std::vector<PictureWindow> picture_windows_;
  std::vector<PictureGauge> gauges_;
  double scale_;
  int width_ = 0, height_ = 0;
  std::vector<WindowPlace> windows_;
  std::vector<GaugeBox> boxes_;
  std::vector<PixelBox> pixel_boxes_;
  // One for each gauge, in line order: each keeps its gauge's frame, drawn
  // again only when the gauge shows something new.
  std::vector<std::unique_ptr<Renderer>> renderers_;
  // Under each gauge that no gauge before it overlaps, the window's paint
  // as it lies under the gauge's box, by day and at night; null for the others.
  std::vector<std::unique_ptr<Image>> backdrops_[2];
  // What update() keeps: the picture, its lighting, the windows' paint
  // under the gauges (made when a box is laid again over another gauge's)
  // and each gauge's count of frames drawn when it was last laid.
  std::unique_ptr<Image> kept_;
  Lighting kept_lighting_ = Lighting::day;
  std::unique_ptr<Image> kept_paint_;
  std::vector<long> laid_frames_;
  // For each gauge, the others whose boxes reach into its own.
  std::vector<std::vector<std::size_t>> overlapping_;
};

}  // namespace host
