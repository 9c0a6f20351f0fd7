// The artwork of a pressure gauge: a square case with a round black dial
// about the pointer's pivot, coloured bands, red limit marks, white marks and
// numerals and the gauge's legend; and the white pointer with its hub. A
// gauge gives its dial's marks as the directions its pointer takes for them.
#pragma once

#include <string>
#include <vector>

#include "pressure_layout.h"
#include "toolkit.h"

namespace brisa_pressure {

struct Numeral {
  double degrees;
  std::string text;
};

struct Band {
  double from, to;  // clockwise
  art::Rgb colour;
};

struct DialArt {
  std::vector<Numeral> numerals = {};   // a long mark and its number each
  std::vector<double> marks = {};       // short marks between the numbers
  std::vector<Band> bands = {};
  std::vector<double> red_marks = {};
  std::vector<std::string> legend = {};
  double legend_drop = 0;               // legend centre below the pivot; negative above
};

// The scale stands where the pointer reaches: its bitmap is 110 px long,
// so its tip ends about 100 px from the pivot, and the marks begin inside
// that (with the marks at 104 to 125 px the tip stopped 6 px short of the
// long marks and 15 px short of the short ones, and a pilot read the
// pointer against nothing).
namespace dial_radius {
inline constexpr double BEZEL = 150, FACE = 139;
inline constexpr double MARK_OUTER = 118, LONG_MARK_INNER = 90, SHORT_MARK_INNER = 95;
inline constexpr double BAND_INNER = 106;
inline constexpr double NUMERALS = 74;
inline constexpr double POINTER = 100;
}  // namespace dial_radius

inline void draw_dial(cairo_t* cr, const Variant& variant, const DialArt& dial) {
  using namespace art;
  namespace r = dial_radius;
  const Point pivot = pixel_centre(variant.pointer_at);
  square_case(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 16);
  corner_screws(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 15, 6);
  bezel(cr, pivot, r::BEZEL, r::FACE);
  dial_face(cr, pivot, r::FACE, grey(12));

  for (const Band& b : dial.bands) band(cr, pivot, r::BAND_INNER, r::MARK_OUTER, b.from, b.to, b.colour);
  const TickStyle long_mark{.inner = r::LONG_MARK_INNER, .outer = r::MARK_OUTER, .width = 3.5};
  const TickStyle short_mark{.inner = r::SHORT_MARK_INNER, .outer = r::MARK_OUTER, .width = 2};
  const TickStyle red_mark{.inner = r::LONG_MARK_INNER - 3, .outer = r::MARK_OUTER + 2, .width = 4.5, .colour = RED};
  for (double degrees : dial.marks) tick(cr, pivot, degrees, short_mark);
  for (const Numeral& n : dial.numerals) tick(cr, pivot, n.degrees, long_mark);
  for (double degrees : dial.red_marks) tick(cr, pivot, degrees, red_mark);

  const TextStyle numerals{.size = 24};
  for (const Numeral& n : dial.numerals) numeral(cr, pivot, r::NUMERALS, n.degrees, n.text, numerals);
  legend(cr, {pivot.x, pivot.y + dial.legend_drop}, dial.legend, {.size = 12, .colour = grey(215)}, 1.4);
  glass_glare(cr, pivot, r::FACE);
}

// The same white pointer in every pressure gauge, drawn pointing right about
// its gauge's pivot: its tip reaches into the marks.
inline void draw_pointer(cairo_t* cr, const Variant& variant) {
  using namespace art;
  const Point pivot = pixel_centre(variant.pointer_pivot);
  pointer(cr, pivot,
          {.length = dial_radius::POINTER,
           .width = 4,
           .tip_length = 14,
           .hub_radius = 4,
           .colour = grey(245),
           .hub_colour = grey(150)});
}

// The bitmaps are drawn after this returns: they keep copies of what they draw.
inline void draw_pressure_art(art::Artwork& artwork, const Variant& variant, const DialArt& dial) {
  artwork.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, [variant, dial](cairo_t* cr) { draw_dial(cr, variant, dial); });
  artwork.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, [variant](cairo_t* cr) { draw_pointer(cr, variant); });
}

}  // namespace brisa_pressure
