// One gauge on the panel: driven through its service codes, refreshed and
// placed in update passes, and clicked through its mouse areas.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "module.h"
#include "placement.h"

namespace host {

// Room for the widest text any gauge prints (300 characters) and its end.
inline constexpr std::size_t TEXT_BUFFER_SIZE = 512;

// What one element shows after an update pass.
struct ElementState {
  ELEMENT_HEADER* element = nullptr;
  double values[3] = {0, 0, 0};  // the callbacks' results: value, or x, y, angle
  double angle = 0;              // needle: degrees clockwise from three o'clock
  Shift shift{0, 0};             // slider and sprite
  double rotation = 0;           // sprite: degrees counterclockwise
  int image = 0;                 // icon
  ID resource_drawn = NO_RESOURCE;
  std::string text;              // string
  bool visible = true;
  FLAGS32 flags = 0;  // the element's image flags as the pass left them
};

// Whether two states of one element show alike: drawn, they give the same
// picture. Not-a-number shows as not-a-number does.
bool shows_alike(const ElementState& a, const ElementState& b);
// The same for a gauge's elements, all of them.
bool show_alike(std::span<const ElementState> a, std::span<const ElementState> b);

class GaugeInstance {
 public:
  // Installs the gauge: pre-install, then pre-initialize.
  explicit GaugeInstance(GaugeModule& module);

  GaugeModule& module() { return module_; }
  const GaugeModule& module() const { return module_; }

  void service(SINT32 service_id);

  // One host cycle: pre-update, update pass, pre-draw.
  void cycle();
  void update_pass();
  // Pre-kill: the instance is removed, and is called no more after it.
  void kill();
  bool killed() const { return killed_; }

  // Mouse events at a gauge pixel.
  void click(int x, int y);
  void hold(int x, int y, int repeats);
  // One repeat of a button held on a repeat area, as the host's repeat timer makes it.
  void repeat(int x, int y);
  void drag(int x, int y);

  // A drag as the pointer makes it: the press takes the area under the
  // pointer (called as a click where it takes clicks, as a drag where it takes
  // drags), each move calls a drag area again at the new point, wherever the
  // pointer is, and the release lets the area go.
  void press(int x, int y);
  void move(int x, int y);
  void release();

  // The child area under a gauge pixel: the first in list order whose
  // half-open box holds it, or null.
  MOUSERECT* area_at(int x, int y) const;

  const std::vector<ElementState>& elements() const { return states_; }
  bool updated() const { return updated_; }

 private:
  void call_area(MOUSERECT* area, int x, int y, FLAGS32 event);
  void refresh(MODULE_VAR& var) const;
  void update_element(std::size_t index);

  GaugeModule& module_;
  std::vector<ElementState> states_;
  std::vector<std::array<char, TEXT_BUFFER_SIZE>> text_buffers_;
  MOUSERECT* pressed_ = nullptr;
  bool updated_ = false;
  bool killed_ = false;
};

}  // namespace host
