/*
 * Paints the parts of an instrument onto a cairo context, from the case inward to marks, text,
 * pointers and lamps. The path builders only add outlines to the current path; the painters call
 * them, set a colour or gradient, and end in a fill or stroke, which empties the path again.
 * Painters bracket their work with cairo_save and cairo_restore so that fonts, clips, fill rules
 * and operators don't leak to the next call, but cairo does not save the path itself. Paint lands
 * in call order, so callers work from back to front, and windows or cleared areas come after
 * whatever they must replace.
 */
#include "toolkit.h"

#include "placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace art {

namespace {

double channel(std::uint8_t c) { return c / 255.0; }

// Rounds to nearest and then clamps, so callers may overshoot: 190 * 1.6 = 304 becomes 255 instead
// of wrapping round to 48.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, offset, channel(c.r), channel(c.g), channel(c.b), alpha);
}

// A linear gradient across a circle from its top left (light) to its bottom
// right (dark), the way a panel lit from above-left shows a turned part.
cairo_pattern_t* diagonal_light(Point centre, double radius, Rgb light, Rgb dark) {
  // The offset along each axis that puts both gradient ends on the circle itself: radius 10 gives
  // 7.07. The two end colours are then reached exactly at the rim, and cairo extends them beyond
  // it.
  const double d = radius * std::numbers::sqrt2 / 2;
  cairo_pattern_t* p = cairo_pattern_create_linear(centre.x - d, centre.y - d, centre.x + d, centre.y + d);
  add_stop(p, 0, light);
  add_stop(p, 1, dark);
  return p;
}

// Takes over the caller's reference to the pattern. cairo_set_source keeps a reference of its own,
// so the pattern can be released here, and a caller can pass a freshly made one without storing
// it. The fill also consumes the current path, so the shape must be built again before it can be
// outlined.
void fill_with(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Has to run before text is measured or drawn, with the same style for both, or the extents won't
// match the glyphs. It changes the context's font and leaves it changed, so its callers save and
// restore around it.
void select_font(cairo_t* cr, const TextStyle& style) {
  cairo_select_font_face(cr, style.face, CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, style.size);
  // Unhinted outlines with grey antialiasing: the same pixels on every machine
  // with the same fonts, and smooth edges for the palette to keep.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Without hinted metrics, glyph advances keep their fractions instead of snapping to whole
  // pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

// ---- Colours -------------------------------------------------------------

void set_source(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, channel(c.r), channel(c.g), channel(c.b), alpha);
}

// The channel differences are taken as int, so they may be negative. Mixing NEAR_BLACK with WHITE
// at t = 0.06 gives 6 + 249 * 0.06 = 20.94, which rounds to 21. t is not limited to 0..1, but the
// resulting channels are clamped.
Rgb mix(Rgb a, Rgb b, double t) {
  return {to_byte(a.r + (b.r - a.r) * t), to_byte(a.g + (b.g - a.g) * t), to_byte(a.b + (b.b - a.b) * t)};
}

// Multiplying leaves a zero channel at zero, so a large factor saturates a colour but doesn't
// whiten it; highlights that should turn pale use mix with WHITE instead.
Rgb shade(Rgb c, double factor) { return {to_byte(c.r * factor), to_byte(c.g * factor), to_byte(c.b * factor)}; }

// ---- Geometry ------------------------------------------------------------

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// With y growing downward, adding the sine turns clockwise on the screen: 90 degrees is below the
// centre and 270 above it. cairo_arc measures its angles the same way, so points from here meet
// arcs drawn with the same degrees.
Point polar(Point centre, double radius, double degrees) {
  return {centre.x + radius * std::cos(radians(degrees)), centre.y + radius * std::sin(radians(degrees))};
}

double direction(Point from, Point to) {
  double d = std::atan2(to.y - from.y, to.x - from.x) * 180.0 / std::numbers::pi;
  if (d < 0) d += 360;
  // A tiny negative angle can round to exactly 360 when 360 is added, so that result is folded
  // back to 0 to keep the range half open.
  return d >= 360 ? d - 360 : d;
}

// fmod keeps the sign of its first argument, hence the correction: from 350 to 10 gives -340, then
// 20. Equal directions and a full turn both give 0, so callers that need a whole circle must tell
// the two apart or choose one meaning.
double clockwise_sweep(double from, double to) {
  double s = std::fmod(to - from, 360.0);
  if (s < 0) s += 360;
  return s;
}

double clockwise_between(double from, double to, double fraction) {
  // Halfway from 350 to 10 is 350 + 10 + 360 = 720, which folds to 0. The added 360 keeps the sum
  // non-negative for a `from` as low as -360, where fmod would otherwise return a negative angle.
  return std::fmod(from + clockwise_sweep(from, to) * fraction + 360.0, 360.0);
}

// The table is held as a span, not copied, so the array passed to the constructor must outlive
// this object.
double Calibration::angle(double value) const { return host::needle_angle(table_, pivot_, value); }

// ---- Paths ---------------------------------------------------------------

void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so that opposite corners can't overlap; a 20 x 8
  // box asked for radius 6 gets 4 and so has semicircular ends.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  // cairo_arc draws a line from the current point to the start of its arc, so the four corners,
  // taken clockwise from the top right, produce the straight sides as well.
  cairo_arc(cr, x + w - r, y + r, r, radians(-90), 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, radians(90));
  cairo_arc(cr, x + r, y + h - r, r, radians(90), radians(180));
  cairo_arc(cr, x + r, y + r, r, radians(180), radians(270));
  cairo_close_path(cr);
}

void circle(cairo_t* cr, Point c, double radius) {
  // Starting a new sub-path prevents a line from the previous point to this circle. It also lets
  // two circles share one path, which the even-odd crescents in glass_glare and push_button rely
  // on.
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, radius, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
}

void annular_sector(cairo_t* cr, Point c, double inner, double outer, double from, double to) {
  const double sweep = clockwise_sweep(from, to);
  // A sweep of 0 is ambiguous: 0 to 360 is meant as a full ring, while identical angles enclose
  // nothing. Only the first case is widened to 360.
  const double end = from + (sweep == 0 && from != to ? 360 : sweep);
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, outer, radians(from), radians(end));
  // The inner arc runs back the opposite way, so the winding numbers cancel inside it and the
  // default fill rule leaves the hole empty even for a full ring.
  cairo_arc_negative(cr, c.x, c.y, inner, radians(end), radians(from));
  cairo_close_path(cr);
}

// ---- Case, bezel, face ---------------------------------------------------

void square_case(cairo_t* cr, double x, double y, double w, double h, double corner, Rgb colour) {
  cairo_save(cr);
  rounded_rectangle(cr, x, y, w, h, corner);
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
  add_stop(p, 0, shade(colour, 1.35));
  add_stop(p, 0.5, colour);
  add_stop(p, 1, shade(colour, 0.7));
  fill_with(cr, p);
  // A thin edge line so the case reads as a part standing out of the panel.
  rounded_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1, corner);
  set_source(cr, shade(colour, 0.55));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The round counterpart of square_case, with the same light, dark and edge factors so the two look
// like the same metal. With the default grey 48, the light runs from 65 down to 34.
void round_case(cairo_t* cr, Point c, double radius, Rgb colour) {
  cairo_save(cr);
  circle(cr, c, radius);
  fill_with(cr, diagonal_light(c, radius, shade(colour, 1.35), shade(colour, 0.7)));
  circle(cr, c, radius - 0.5);
  set_source(cr, shade(colour, 0.55));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void bezel(cairo_t* cr, Point c, double outer, double inner, Rgb colour, bool raised) {
  cairo_save(cr);
  // 0 and 360 are unequal with a zero sweep, which annular_sector treats as the whole ring.
  annular_sector(cr, c, inner, outer, 0, 360);
  const Rgb light = shade(colour, 1.6), dark = shade(colour, 0.45);
  fill_with(cr, raised ? diagonal_light(c, outer, light, dark) : diagonal_light(c, outer, dark, light));
  // The inner lip catches the light the other way, which gives the ring its depth.
  annular_sector(cr, c, inner, inner + std::min(1.5, (outer - inner) / 3), 0, 360);
  fill_with(cr, raised ? diagonal_light(c, inner, dark, light) : diagonal_light(c, inner, light, dark));
  cairo_restore(cr);
}

void screw(cairo_t* cr, Point c, double radius, double slot_degrees) {
  cairo_save(cr);
  circle(cr, c, radius);
  fill_with(cr, diagonal_light(c, radius, grey(190), grey(70)));
  circle(cr, c, radius - 0.4);
  set_source(cr, grey(40));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  // The slot's ends lie opposite each other at 0.8 of the radius, so it passes through the centre
  // and stops short of the edge.
  const Point a = polar(c, radius * 0.8, slot_degrees), b = polar(c, radius * 0.8, slot_degrees + 180);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  set_source(cr, grey(30));
  // The minimum keeps the slot visible on small heads: radius 4 gives 1.4 pixels, but radius 2
  // would give only 0.7 and gets 0.8.
  cairo_set_line_width(cr, std::max(0.8, radius * 0.35));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void corner_screws(cairo_t* cr, double x, double y, double w, double h, double inset, double radius) {
  // Turned to different angles, as real screws are driven home.
  screw(cr, {x + inset, y + inset}, radius, 35);
  screw(cr, {x + w - inset, y + inset}, radius, 110);
  screw(cr, {x + inset, y + h - inset}, radius, 160);
  screw(cr, {x + w - inset, y + h - inset}, radius, 70);
}

void dial_face(cairo_t* cr, Point c, double radius, Rgb colour) {
  cairo_save(cr);
  circle(cr, c, radius);
  // The small starting circle lies wholly inside the dial's own circle, so the gradient covers the
  // full disc and reaches the plain dial colour exactly at the rim.
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y - radius * 0.4, radius * 0.1, c.x, c.y, radius);
  add_stop(p, 0, mix(colour, WHITE, 0.06));
  add_stop(p, 1, colour);
  fill_with(cr, p);
  cairo_restore(cr);
}

// Cuts the crescent out with two overlapping circles. Under the even-odd rule only areas inside
// exactly one of them are filled; the clip discards what lies outside the dial, leaving the strip
// at the top left that the shifted circle misses.
void glass_glare(cairo_t* cr, Point c, double radius, double strength) {
  cairo_save(cr);
  circle(cr, c, radius);
  cairo_clip(cr);
  // The shift is about 0.39 of the radius, so toward the top left this circle reaches only 1.05 -
  // 0.39 = 0.66 of the way out. The crescent is therefore about a third of the radius at its
  // thickest.
  circle(cr, {c.x + radius * 0.25, c.y + radius * 0.3}, radius * 1.05);
  circle(cr, c, radius);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_pattern_t* p = cairo_pattern_create_linear(c.x - radius, c.y - radius, c.x, c.y);
  add_stop(p, 0, WHITE, strength);
  add_stop(p, 1, WHITE, 0);
  fill_with(cr, p);
  cairo_restore(cr);
}

// ---- Scales --------------------------------------------------------------

void tick(cairo_t* cr, Point c, double degrees, const TickStyle& s) {
  cairo_save(cr);
  const Point a = polar(c, s.inner, degrees), b = polar(c, s.outer, degrees);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  // Round caps reach half the line width beyond both radii; butt caps end exactly on them.
  cairo_set_line_cap(cr, s.round_ends ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, s.width);
  set_source(cr, s.colour);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void ticks(cairo_t* cr, Point c, const std::vector<double>& degrees, const TickStyle& s) {
  for (double d : degrees) tick(cr, c, d, s);
}

void tick_run(cairo_t* cr, Point c, double from, double to, int count, const TickStyle& s) {
  // A single mark has no interval to divide, and count - 1 would make the divisor below zero. A
  // count of 0 passes this test and draws nothing, because the loop never runs.
  if (count == 1) return tick(cr, c, from, s);
  const double sweep = clockwise_sweep(from, to) == 0 ? 360 : clockwise_sweep(from, to);
  // A full circle does not draw its first mark twice.
  const int steps = sweep == 360 ? count : count - 1;
  for (int i = 0; i < count; ++i) tick(cr, c, from + sweep * i / steps, s);
}

void band(cairo_t* cr, Point c, double inner, double outer, double from, double to, Rgb colour) {
  cairo_save(cr);
  annular_sector(cr, c, inner, outer, from, to);
  set_source(cr, colour);
  cairo_fill(cr);
  cairo_restore(cr);
}

void arc_line(cairo_t* cr, Point c, double radius, double from, double to, double width, Rgb colour) {
  cairo_save(cr);
  // Unlike band, which paints nothing when the two angles are identical, this takes any zero sweep
  // as a full circle.
  const double sweep = clockwise_sweep(from, to) == 0 ? 360 : clockwise_sweep(from, to);
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, radius, radians(from), radians(from + sweep));
  cairo_set_line_width(cr, width);
  set_source(cr, colour);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void triangle_mark(cairo_t* cr, Point c, double degrees, double tip_radius, double length, double width,
                   Rgb colour) {
  cairo_save(cr);
  const Point tip = polar(c, tip_radius, degrees);
  const Point base = polar(c, tip_radius + length, degrees);
  // An offset taken about the origin at right angles to the mark's direction; adding and
  // subtracting it gives the two base corners. The base lies `length` farther out than the tip, so
  // a negative length would turn the triangle outward.
  const Point side = polar({0, 0}, width / 2, degrees + 90);
  cairo_move_to(cr, tip.x, tip.y);
  cairo_line_to(cr, base.x + side.x, base.y + side.y);
  cairo_line_to(cr, base.x - side.x, base.y - side.y);
  cairo_close_path(cr);
  set_source(cr, colour);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- Text ----------------------------------------------------------------

TextSize text_size(cairo_t* cr, const std::string& text, const TextStyle& style) {
  cairo_save(cr);
  select_font(cr, style);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_restore(cr);
  return {e.width, e.height};
}

namespace {
// Draws `text` with its inked box centred on (0, 0) of the current matrix,
// shifted by `x_anchor` widths (0 centred, 0.5 left edge at 0).
void draw_text_at_origin(cairo_t* cr, const std::string& text, const TextStyle& style, double x_anchor) {
  select_font(cr, style);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Bearings run from the text origin to the ink, so subtracting them places the ink rather than
  // the baseline origin. With x_bearing 1, width 20, y_bearing -9 and height 9, centred text
  // starts at (-11, 4.5) and its ink spans -10 to 10 across and -4.5 to 4.5 down. With an anchor
  // of 0.5 it starts at x = -1 and the ink begins at 0.
  cairo_move_to(cr, -e.x_bearing - e.width / 2 + e.width * x_anchor, -e.y_bearing - e.height / 2);
  set_source(cr, style.colour);
  cairo_text_path(cr, text.c_str());
  cairo_fill(cr);
}
}  // namespace

void text_centred(cairo_t* cr, Point at, const std::string& text, const TextStyle& style) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  draw_text_at_origin(cr, text, style, 0);
  cairo_restore(cr);
}

void text_left(cairo_t* cr, Point at, const std::string& text, const TextStyle& style) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  draw_text_at_origin(cr, text, style, 0.5);
  cairo_restore(cr);
}

void legend(cairo_t* cr, Point at, const std::vector<std::string>& lines, const TextStyle& style,
            double line_spacing) {
  const double pitch = style.size * line_spacing;
  // The middle of the block falls on at.y: three lines at size 10 and spacing 1.25 have a pitch of
  // 12.5 and start 12.5 above it. The count becomes a double before 1 is subtracted, so an empty
  // list can't wrap round as an unsigned number would; it simply draws nothing.
  const double first = at.y - pitch * (static_cast<double>(lines.size()) - 1) / 2;
  cairo_save(cr);
  select_font(cr, style);
  // The face's cap height stands for every line's height, so "°C" and "X100" sit alike.
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, lines[i].c_str(), &e);
    const double centre_y = first + pitch * static_cast<double>(i);
    // Horizontally each line is centred by its own ink, but vertically by the shared capital
    // height, so accents and descenders don't move a baseline.
    cairo_move_to(cr, at.x - e.x_bearing - e.width / 2, centre_y - cap.y_bearing - cap.height / 2);
    set_source(cr, style.colour);
    cairo_text_path(cr, lines[i].c_str());
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void numeral(cairo_t* cr, Point c, double radius, double degrees, const std::string& text, const TextStyle& style) {
  text_centred(cr, polar(c, radius, degrees), text, style);
}

void radial_text(cairo_t* cr, Point c, double radius, double degrees, const std::string& text,
                 const TextStyle& style) {
  cairo_save(cr);
  const Point at = polar(c, radius, degrees);
  cairo_translate(cr, at.x, at.y);
  // Text drawn upright faces outward at twelve o'clock (270 degrees).
  cairo_rotate(cr, radians(degrees - 270));
  draw_text_at_origin(cr, text, style, 0);
  cairo_restore(cr);
}

// ---- Pointers ------------------------------------------------------------

void pointer(cairo_t* cr, Point p, const PointerStyle& s) {
  cairo_save(cr);
  const double half = s.width / 2;
  // A taper longer than the needle is cut to start at the pivot, leaving a plain triangle. With
  // length 52 and tip 6, the shaft stays parallel for 46 pixels.
  const double shaft_end = std::max(0.0, s.length - s.tip_length);
  // The outline runs along the upper edge from tail to tip and back along the lower edge. Without
  // a tail, its first and last points use the shaft's half width, so tail_width can't leave a
  // flare at the pivot.
  cairo_move_to(cr, p.x - s.tail_length, p.y - (s.tail_length > 0 ? s.tail_width / 2 : half));
  cairo_line_to(cr, p.x, p.y - half);
  cairo_line_to(cr, p.x + shaft_end, p.y - half);
  cairo_line_to(cr, p.x + s.length, p.y);
  cairo_line_to(cr, p.x + shaft_end, p.y + half);
  cairo_line_to(cr, p.x, p.y + half);
  cairo_line_to(cr, p.x - s.tail_length, p.y + (s.tail_length > 0 ? s.tail_width / 2 : half));
  cairo_close_path(cr);
  set_source(cr, s.colour);
  cairo_fill(cr);
  // Painted after the needle so that the cap covers the shaft where it crosses the pivot.
  if (s.hub_radius > 0) hub(cr, p, s.hub_radius, s.hub_colour);
  cairo_restore(cr);
}

void pointer_bar(cairo_t* cr, Point p, double from, double to, double width, Rgb colour, bool round_ends) {
  cairo_save(cr);
  if (round_ends) {
    const double r = width / 2;
    // The rounding lies inside the rectangle, so the bar still ends exactly at `from` and `to`,
    // where round line caps would stick out past them. A bar shorter than its width gets a smaller
    // radius from rounded_rectangle.
    rounded_rectangle(cr, p.x + from, p.y - r, to - from, width, r);
  } else {
    cairo_rectangle(cr, p.x + from, p.y - width / 2, to - from, width);
  }
  // Lit along its top edge, as a painted bar under the glass is.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, p.y - width / 2, 0, p.y + width / 2);
  add_stop(g, 0, shade(colour, 1.1));
  add_stop(g, 1, shade(colour, 0.8));
  fill_with(cr, g);
  cairo_restore(cr);
}

void hub(cairo_t* cr, Point c, double radius, Rgb colour) {
  cairo_save(cr);
  circle(cr, c, radius);
  cairo_pattern_t* p =
      cairo_pattern_create_radial(c.x - radius * 0.35, c.y - radius * 0.35, radius * 0.1, c.x, c.y, radius);
  add_stop(p, 0, shade(colour, 1.8));
  add_stop(p, 1, shade(colour, 0.6));
  fill_with(cr, p);
  cairo_restore(cr);
}

// ---- Controls and lamps --------------------------------------------------

void knurled_knob(cairo_t* cr, Point c, double radius, int ridges, Rgb colour) {
  cairo_save(cr);
  // The ridged skirt: a star of shallow teeth, lit from the top left, with a
  // light and a dark flank on each tooth so the knurling shows.
  const double depth = std::max(0.8, radius * 0.08);
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * ridges; ++i) {
    // Even points lie on the full radius and odd ones a tooth's depth inside it. With 24 ridges
    // there are 48 points, 7.5 degrees apart, and the tips fall at multiples of 15 degrees, the
    // angles the dark lines use below.
    const Point q = polar(c, i % 2 ? radius - depth : radius, 360.0 * i / (2 * ridges));
    i == 0 ? cairo_move_to(cr, q.x, q.y) : cairo_line_to(cr, q.x, q.y);
  }
  cairo_close_path(cr);
  fill_with(cr, diagonal_light(c, radius, shade(colour, 2.6), shade(colour, 0.6)));
  const double skirt = radius - depth * 2.5;
  cairo_set_line_width(cr, std::max(0.6, radius * 0.03));
  for (int i = 0; i < ridges; ++i) {
    const double a = 360.0 * i / ridges;
    const Point inner = polar(c, skirt, a), outer = polar(c, radius - depth, a);
    cairo_move_to(cr, inner.x, inner.y);
    cairo_line_to(cr, outer.x, outer.y);
  }
  set_source(cr, shade(colour, 0.4));
  // The lines were collected as separate sub-paths and are stroked together, in a single colour
  // and width.
  cairo_stroke(cr);
  // The domed top.
  circle(cr, c, skirt);
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x - skirt * 0.4, c.y - skirt * 0.4, skirt * 0.1, c.x, c.y, skirt);
  add_stop(p, 0, shade(colour, 2.4));
  add_stop(p, 1, shade(colour, 0.9));
  fill_with(cr, p);
  circle(cr, c, skirt);
  set_source(cr, shade(colour, 0.5));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Each disc is painted over the middle of the one before, so the order rim, lip, face, shadow is
// what leaves the rings visible.
void push_button(cairo_t* cr, Point c, double face_radius, double rim_radius, Rgb face, bool pressed) {
  cairo_save(cr);
  // The rim: a chrome ring lit from the top left, with a dark outer edge.
  circle(cr, c, rim_radius);
  fill_with(cr, diagonal_light(c, rim_radius, grey(pressed ? 215 : 245), grey(pressed ? 85 : 105)));
  circle(cr, c, rim_radius - 0.5);
  set_source(cr, grey(45));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The rim falls toward the face, so its inner part is lit the other way.
  const double lip = face_radius + (rim_radius - face_radius) * 0.35;
  circle(cr, c, lip);
  fill_with(cr, diagonal_light(c, lip, grey(90), grey(225)));
  // The face, domed when out, flat and shadowed along its top when in.
  circle(cr, c, face_radius);
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x - face_radius * 0.3, c.y - face_radius * 0.35,
                                                   face_radius * 0.1, c.x, c.y, face_radius * 1.05);
  add_stop(p, 0, pressed ? shade(face, 0.85) : mix(face, WHITE, 0.35));
  add_stop(p, 1, pressed ? shade(face, 0.6) : shade(face, 0.8));
  fill_with(cr, p);
  if (pressed) {
    circle(cr, c, face_radius);
    // Confines the shadow to the face. The next two circles, filled even-odd, cover everything
    // between the shifted circle and the larger one; within the clip, that leaves a dark crescent
    // along the top left. The closing restore removes both the clip and the fill rule.
    cairo_clip(cr);
    circle(cr, {c.x + face_radius * 0.12, c.y + face_radius * 0.16}, face_radius);
    circle(cr, c, face_radius * 1.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_source(cr, grey(10), 0.6);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void lamp(cairo_t* cr, Point c, double radius, Rgb colour, bool lit) {
  cairo_save(cr);
  circle(cr, c, radius);
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x - radius * 0.3, c.y - radius * 0.3, radius * 0.1, c.x, c.y, radius);
  // Both states share one gradient shape and differ only in the stops. A lit lamp runs from a pale
  // hot spot through its full colour to a darker rim; an unlit RED one falls from 110 to 48 in its
  // red channel, so its hue can still be told.
  if (lit) {
    add_stop(p, 0, mix(colour, WHITE, 0.7));
    add_stop(p, 0.5, colour);
    add_stop(p, 1, shade(colour, 0.7));
  } else {
    add_stop(p, 0, shade(colour, 0.5));
    add_stop(p, 1, shade(colour, 0.22));
  }
  fill_with(cr, p);
  circle(cr, c, radius - 0.5);
  set_source(cr, grey(25));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void annunciator(cairo_t* cr, double x, double y, double w, double h, Rgb colour, bool lit,
                 const std::vector<std::string>& caption, const TextStyle& style) {
  cairo_save(cr);
  rounded_rectangle(cr, x, y, w, h, std::min(w, h) * 0.08);
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
  if (lit) {
    add_stop(p, 0, mix(colour, WHITE, 0.25));
    add_stop(p, 1, colour);
  } else {
    add_stop(p, 0, shade(colour, 0.35));
    add_stop(p, 1, shade(colour, 0.2));
  }
  fill_with(cr, p);
  // Works on a copy because the unlit caption replaces the style's colour with one taken from the
  // lens. For RED, the caption's red channel is 110 against a lens of 77 to 44, so it stays
  // faintly legible. The caption isn't clipped, so the text size must suit the lens.
  TextStyle text = style;
  text.colour = lit ? style.colour : shade(colour, 0.5);
  legend(cr, {x + w / 2, y + h / 2}, caption, text);
  cairo_restore(cr);
}

// ---- Windows and transparency -------------------------------------------

void window_rectangle(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // SOURCE replaces the pixels beneath, alpha included, instead of blending with them. Together
  // with antialiasing off, it leaves no mixed edge colours that would miss the exact window value.
  // Anything painted over the window later would spoil it, so draw it last.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, WINDOW);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

void window_circle(cairo_t* cr, Point c, double radius) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, WINDOW);
  circle(cr, c, radius);
  cairo_fill(cr);
  cairo_restore(cr);
}

void clear_circle(cairo_t* cr, Point c, double radius) {
  cairo_save(cr);
  // CLEAR ignores the source colour and erases colour and alpha alike, so it affects only what has
  // already been drawn. Antialiasing is left as the context has it, so unlike a window the edge
  // can keep partly transparent pixels.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  circle(cr, c, radius);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
