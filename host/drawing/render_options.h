// How a gauge is to be drawn: its size, light and place in the image.
#pragma once

namespace host {

class Image;

// Day: the instruments as they are. Night: a dim cabin under the panel's
// instrument lights: they light the panel's faces, the luminous elements
// glow in their warm light, and what an element's callback lights (its
// lamps' and readouts' vivid colours) glows as by day.
enum class Lighting { day, night };

// The instrument lights' dimmer at night, from 0 (off: the cabin's own dim
// light) to 1 (full, the default).
inline constexpr double FULL_PANEL_LIGHT = 1.0;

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
  // The instrument lights' dimmer at night; by day the instruments are as they are.
  double panel_light = FULL_PANEL_LIGHT;

  bool operator==(const RenderOptions&) const = default;
};

// The gauge's own size in pixels: its background bitmap.
struct Size {
  int width;
  int height;
};

}  // namespace host
