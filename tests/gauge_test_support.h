// What the tests share: where the built modules are, running gauge-host as a
// user would, and a panel with one gauge loaded in the test's own process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "instance.h"
#include "module.h"
#include "panel.h"

namespace testing_support {

std::string module_path(const std::string& gauge);

struct HostRun {
  int status;
  std::string out;
  std::string err;
};

// Runs gauge-host with the arguments, each passed as it is.
HostRun run_host(const std::vector<std::string>& args);

// One clickable area of a gauge's mouse-area list, as its table gives it.
struct MouseArea {
  PIXBOX box;
  CursorType cursor;
  FLAGS32 flags;
};

// The gauge's mouse-area list entry for entry: the parent, the tooltip entry
// with `tooltip` (none when null), `areas` in order with a callback each,
// the end of the parent; every other field 0 or none.
void expect_mouse_list(const host::GaugeModule& module, const char* tooltip, std::initializer_list<MouseArea> areas);

// A click at a gauge pixel and the key event it must send, 0 for none.
struct Click {
  int x, y;
  ID event;
};

// Each click, on a gauge of its own, sends its event once with value 0, or nothing.
void expect_clicks(const std::string& gauge, std::initializer_list<Click> clicks);

// Holding the button at (x, y) sends the event for the press and once per
// repeat, with value 0.
void expect_hold_repeats(const std::string& gauge, int x, int y, ID event);

// A bitmap pixel as its three channels.
struct Colour {
  int r, g, b;
  int luminance() const { return (2 * r + 5 * g + b) / 8; }
};
Colour pixel(const host::Bitmap& bitmap, int x, int y);

// The background pixel `radius` pixels from a needle's pivot, in the
// direction the panel points the needle for `value`: where that value's mark
// must be painted.
Colour dial_pixel_toward(const host::GaugeModule& module, const ELEMENT_NEEDLE& needle, double value, double radius);

// A panel with one module loaded and one instance installed.
struct LoadedGauge {
  explicit LoadedGauge(const std::string& gauge);
  host::Panel panel;
  host::GaugeModule module;
  host::GaugeInstance instance;

  const host::ElementState& element(std::size_t index) const { return instance.elements().at(index); }
  // Sets tokens, then runs one host cycle.
  void cycle_with(std::initializer_list<std::pair<ID, double>> tokens);
  std::vector<host::KeyEvent> events() const { return panel.key_events(); }
};

}  // namespace testing_support
