// The picture of a whole panel: each window at its size, side by side in
// file order, filled with its background colour, and each gauge's kept frame
// laid over it in line order, the gauge drawn in the frame where its box lies
// and over the window's paint there.
#pragma once

#include <memory>
#include <vector>

#include "cockpit.h"
#include "image.h"
#include "render.h"

namespace host {

// Where a gauge lands in the picture, in picture pixels.
struct GaugeBox {
  double x, y, width, height;
};

// A window's paint under that lighting.
panel::Rgb window_colour(const panel::Window& window, Lighting lighting);

class PanelPicture {
 public:
  // `scale`: picture pixels per unit of the windows' size_mm space.
  PanelPicture(const panel::Cockpit& cockpit, double scale);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<GaugeBox>& boxes() const { return boxes_; }  // one per gauge, in line order

  // Each window with gauges, at its left edge in the picture, in file order.
  struct WindowPlace {
    double x;
    const panel::Window* window;
  };
  const std::vector<WindowPlace>& windows() const { return windows_; }

  Image draw(const panel::Cockpit& cockpit, Lighting lighting);

 private:
  // The whole pixels a gauge's box reaches: its frame's image.
  struct PixelBox {
    int x, y, width, height;
  };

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
};

}  // namespace host
