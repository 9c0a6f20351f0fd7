/*
 * Loads each module, runs its gauge for one cycle and renders it, then sets the pictures on one
 * sheet in two passes. The first pass measures the labels and fixes each picture's place, which
 * also gives the sheet's size; the second paints the pictures and labels there. Both go over the
 * entries in the same order, since places[i] belongs to entries[i].
 */
#include "gauge_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host_error.h"
#include "instance.h"
#include "module.h"
#include "panel.h"
#include "render.h"

namespace host {

namespace {

constexpr int SHEET_MARGIN = 16;
constexpr int LABEL_HEIGHT = 22;
constexpr int SHEET_ROW_WIDTH = 1600;

struct SheetEntry {
  std::string name;
  Image image;
};

void set_label_font(cairo_t* cr) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
}

SheetEntry draw_at_rest(const std::filesystem::path& path) {
  try {
    // Locals go in reverse order, so the panel outlives the module that is given it, and the
    // module outlives its instance and renderer.
    Panel panel;
    GaugeModule module(path.string(), panel);
    GaugeInstance instance(module);
    instance.cycle();
    Renderer renderer(module);
    SheetEntry entry{path.stem().string(), renderer.render(instance)};
    instance.kill();
    return entry;
  } catch (const std::exception& e) {
    throw HostError(path.filename().string() + ": " + failure_text(e));
  }
}

}  // namespace

Image gauge_sheet(const std::vector<std::filesystem::path>& modules) {
  std::vector<SheetEntry> entries;
  for (const auto& path : modules) entries.push_back(draw_at_rest(path));

  // Rows left to right, each as tall as its tallest gauge and its label.
  struct Placed {
    int x, y;
  };
  // Cairo measures text only through a context, and the sheet's size is not known yet: a one-pixel
  // surface serves.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  set_label_font(measure);
  std::vector<Placed> places;
  int x = SHEET_MARGIN, y = SHEET_MARGIN, row_height = 0, width = 0;
  for (const SheetEntry& entry : entries) {
    cairo_text_extents_t label;
    cairo_text_extents(measure, entry.name.c_str(), &label);
    const int cell = std::max(entry.image.width(), static_cast<int>(std::ceil(label.x_advance)));
    // The first test keeps a gauge wider than a whole row from leaving an empty row before it.
    // With cells of 700, 700 and 300, x goes 16, 732, 1448; 1448 + 300 passes 1600, so the third
    // starts a new row.
    if (x > SHEET_MARGIN && x + cell > SHEET_ROW_WIDTH) {
      x = SHEET_MARGIN;
      y += row_height + LABEL_HEIGHT + SHEET_MARGIN;
      row_height = 0;
    }
    places.push_back({x, y});
    x += cell + SHEET_MARGIN;
    // x already counts the margin after the cell, so the width includes the right margin.
    width = std::max(width, x);
    row_height = std::max(row_height, entry.image.height());
  }
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);
  const int height = y + row_height + LABEL_HEIGHT + SHEET_MARGIN;

  Image sheet(width, height);
  cairo_t* cr = cairo_create(sheet.surface());
  cairo_set_source_rgb(cr, 0.18, 0.18, 0.19);
  cairo_paint(cr);
  set_label_font(cr);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SheetEntry& entry = entries[i];
    cairo_set_source_surface(cr, entry.image.surface(), places[i].x, places[i].y);
    cairo_paint(cr);
    // The picture has replaced the context's source, so the label's colour is set again for each
    // entry.
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, places[i].x, places[i].y + entry.image.height() + LABEL_HEIGHT - 6);
    cairo_show_text(cr, entry.name.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_flush(sheet.surface());
  return sheet;
}

}  // namespace host
