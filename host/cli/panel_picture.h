// The picture of a whole panel: each window at its size, side by side in
// file order, filled with its background colour, and each gauge drawn into
// its box in line order.
#pragma once

#include <map>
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

class PanelPicture {
 public:
  // `scale`: picture pixels per unit of the windows' size_mm space.
  PanelPicture(const panel::Cockpit& cockpit, double scale);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<GaugeBox>& boxes() const { return boxes_; }  // one per gauge, in line order

  Image draw(const panel::Cockpit& cockpit, Lighting lighting);

 private:
  struct WindowPlace {
    double x;
    const panel::Window* window;
  };
  double scale_;
  int width_ = 0, height_ = 0;
  std::vector<WindowPlace> windows_;
  std::vector<GaugeBox> boxes_;
  std::map<const GaugeModule*, std::unique_ptr<Renderer>> renderers_;
};

}  // namespace host
