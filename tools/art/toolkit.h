// Drawing primitives shared by every gauge's art description: cases, bezels,
// dial faces, scales, numerals, pointers, knobs, lamps and legends.
//
// Angles are degrees clockwise from three o'clock on the screen (y down),
// as needles are placed. Lengths are pixels. Colours are 8-bit RGB.
//
// A dial, in short:
//   const Calibration scale(layout::POINTER_AT, layout::POINTER_SCALE);  // the gauge's pivot and table
//   const Point pivot = scale.pivot();
//   dial_face(cr, pivot, 66);
//   for (int v = 0; v <= 100; v += 10) tick(cr, pivot, scale.angle(v), {.inner = 52, .outer = 62});
//   for (int v = 0; v <= 100; v += 20) numeral(cr, pivot, 44, scale.angle(v), std::to_string(v), {.size = 10});
// and its needle bitmap, pivot at pixel (6, 4) of a 60 x 9 bitmap:
//   pointer(cr, pixel_centre(6, 4), {.length = 52, .tail_length = 6, .hub_radius = 3});
#pragma once

#include <cairo.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "artwork.h"
#include "host_panel.h"

namespace art {

struct Point {
  double x, y;
};

// Where a pixel named in a gauge's tables (a pivot, a calibration point) is
// drawn around: its centre. Marks and needles drawn about it line up.
constexpr Point pixel_centre(int x, int y) { return {x + 0.5, y + 0.5}; }
constexpr Point pixel_centre(PIXPOINT p) { return pixel_centre(p.x, p.y); }

// ---- Colours -------------------------------------------------------------

void set_source(cairo_t* cr, Rgb colour, double alpha = 1.0);
// `a` at t = 0, `b` at t = 1.
Rgb mix(Rgb a, Rgb b, double t);
// Scales every channel by `factor` (below 1 darker, above 1 lighter), kept in range.
Rgb shade(Rgb colour, double factor);
constexpr Rgb grey(std::uint8_t level) { return {level, level, level}; }

// The darkest colour that reads as drawn: not transparent, not a window.
inline constexpr Rgb NEAR_BLACK{6, 6, 6};
inline constexpr Rgb WHITE{255, 255, 255};
inline constexpr Rgb DIAL_WHITE{236, 236, 228};
inline constexpr Rgb GREEN{40, 190, 70};
inline constexpr Rgb RED{220, 40, 30};
inline constexpr Rgb YELLOW{240, 200, 40};
inline constexpr Rgb AMBER{255, 150, 20};

// ---- Geometry ------------------------------------------------------------

double radians(double degrees);
// The point `radius` away from `centre` in direction `degrees`.
Point polar(Point centre, double radius, double degrees);
// The direction from `from` toward `to`, in [0, 360).
double direction(Point from, Point to);
// How far to turn clockwise from direction `from` to reach `to`, in [0, 360).
double clockwise_sweep(double from, double to);
// The direction `fraction` of the way clockwise from `from` to `to`.
double clockwise_between(double from, double to, double fraction);

// A needle's calibration as the panel places it: the gauge's own table and
// pivot, placed by the panel's own rule, so a mark painted at angle(v) is
// where the needle points for v.
class Calibration {
 public:
  Calibration(PIXPOINT pivot, std::span<const NONLINEARITY> table) : pivot_(pivot), table_(table) {}
  // Direction in [0, 360) in which the needle points for `value`.
  double angle(double value) const;
  // The pivot pixel as drawn: its centre.
  Point pivot() const { return pixel_centre(pivot_); }

 private:
  PIXPOINT pivot_;
  std::span<const NONLINEARITY> table_;
};

// ---- Paths ---------------------------------------------------------------

void rounded_rectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
void circle(cairo_t* cr, Point centre, double radius);
// A ring sector between two radii, clockwise from `from` to `to` degrees.
void annular_sector(cairo_t* cr, Point centre, double inner, double outer, double from, double to);

// ---- Case, bezel, face ---------------------------------------------------

// A painted metal case filling the rectangle, lit from the top left.
void square_case(cairo_t* cr, double x, double y, double width, double height, double corner_radius,
                 Rgb colour = grey(48));
void round_case(cairo_t* cr, Point centre, double radius, Rgb colour = grey(48));
// A turned ring between two radii, bright at the top left and dark at the
// bottom right (raised) or the other way round (sunk).
void bezel(cairo_t* cr, Point centre, double outer, double inner, Rgb colour = grey(90), bool raised = true);
// A slotted screw head; the slot lies along `slot_degrees`.
void screw(cairo_t* cr, Point centre, double radius, double slot_degrees = 45);
// Four screws, `inset` from the corners of the rectangle.
void corner_screws(cairo_t* cr, double x, double y, double width, double height, double inset, double radius);
// A matt dial face with a faint sheen toward the top.
void dial_face(cairo_t* cr, Point centre, double radius, Rgb colour = NEAR_BLACK);
// A glass reflection over a round dial: a faint light crescent at the top left.
void glass_glare(cairo_t* cr, Point centre, double radius, double strength = 0.12);

// ---- Scales --------------------------------------------------------------

struct TickStyle {
  double inner = 0;      // radius where the mark starts
  double outer = 0;      // radius where it ends
  double width = 1.5;
  Rgb colour = DIAL_WHITE;
  bool round_ends = false;
};

void tick(cairo_t* cr, Point centre, double degrees, const TickStyle& style);
void ticks(cairo_t* cr, Point centre, const std::vector<double>& degrees, const TickStyle& style);
// `count` marks evenly spaced clockwise from `from` to `to`, both ends included.
void tick_run(cairo_t* cr, Point centre, double from, double to, int count, const TickStyle& style);
// A coloured arc between two angles (clockwise from `from`), between two radii.
void band(cairo_t* cr, Point centre, double inner, double outer, double from, double to, Rgb colour);
// A thin arc line of the given width centred on `radius`.
void arc_line(cairo_t* cr, Point centre, double radius, double from, double to, double width, Rgb colour);
// A small filled triangle on the ring pointing at the centre (index mark, lubber line).
void triangle_mark(cairo_t* cr, Point centre, double degrees, double tip_radius, double length, double width,
                   Rgb colour);

// ---- Text ----------------------------------------------------------------

struct TextStyle {
  double size = 12;              // font size in pixels
  Rgb colour = DIAL_WHITE;
  bool bold = true;
  const char* face = "DejaVu Sans";  // also "Liberation Sans", "Liberation Mono", "DejaVu Sans Condensed"
};

struct TextSize {
  double width, height;
};

// The inked size of `text` as it would be drawn.
TextSize text_size(cairo_t* cr, const std::string& text, const TextStyle& style);
// Upright text whose inked box is centred on `at`.
void text_centred(cairo_t* cr, Point at, const std::string& text, const TextStyle& style);
// Upright text with its inked box's left edge at at.x and centred on at.y.
void text_left(cairo_t* cr, Point at, const std::string& text, const TextStyle& style);
// Lines of upright text, each centred on at.x, the block centred on at.y.
void legend(cairo_t* cr, Point at, const std::vector<std::string>& lines, const TextStyle& style,
            double line_spacing = 1.25);
// An upright numeral centred at `radius` from `centre` in direction `degrees`.
void numeral(cairo_t* cr, Point centre, double radius, double degrees, const std::string& text,
             const TextStyle& style);
// Text centred at `radius`, turned so that its top faces outward (a compass
// card's or a rotating ring's numerals).
void radial_text(cairo_t* cr, Point centre, double radius, double degrees, const std::string& text,
                 const TextStyle& style);

// ---- Pointers ------------------------------------------------------------

// A needle drawn pointing right (three o'clock) from `pivot`, as needle and
// hand bitmaps are stored.
struct PointerStyle {
  double length = 0;         // pivot to tip
  double width = 3;          // shaft width
  double tip_length = 6;     // the tapered part at the tip
  double tail_length = 0;    // counterweight behind the pivot
  double tail_width = 5;
  double hub_radius = 0;     // 0: no hub
  Rgb colour = DIAL_WHITE;
  Rgb hub_colour = grey(70);
};

void pointer(cairo_t* cr, Point pivot, const PointerStyle& style);
// A straight bar pointing right, from `from` to `to` pixels right of `pivot`.
void pointer_bar(cairo_t* cr, Point pivot, double from, double to, double width, Rgb colour,
                 bool round_ends = true);
// A domed hub cap.
void hub(cairo_t* cr, Point centre, double radius, Rgb colour = grey(70));

// ---- Controls and lamps --------------------------------------------------

// A knurled knob seen from the front: ridged edge, domed top.
void knurled_knob(cairo_t* cr, Point centre, double radius, int ridges = 24, Rgb colour = grey(40));
// A round push button seen from the front: a bright turned rim out to
// `rim_radius` around a face of `face_radius`. Pressed, the face sits in the
// rim's shadow and its highlight is dimmed.
void push_button(cairo_t* cr, Point centre, double face_radius, double rim_radius, Rgb face, bool pressed);
// A round lamp lens, lit (glowing) or dark (the dull lens colour).
void lamp(cairo_t* cr, Point centre, double radius, Rgb colour, bool lit);
// A rectangular annunciator lens with its caption.
void annunciator(cairo_t* cr, double x, double y, double width, double height, Rgb colour, bool lit,
                 const std::vector<std::string>& caption, const TextStyle& style);

// ---- Windows and transparency -------------------------------------------

// A sprite frame's window, drawn exactly in (1, 1, 1) without antialiasing
// so that every pixel of it is a window pixel (the bitmap needs has_window).
void window_rectangle(cairo_t* cr, double x, double y, double width, double height);
void window_circle(cairo_t* cr, Point centre, double radius);
// Makes an area transparent again (for example the inside of a ring).
void clear_circle(cairo_t* cr, Point centre, double radius);

}  // namespace art
