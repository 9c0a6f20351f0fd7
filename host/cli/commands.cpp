#include "commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "arguments.h"
#include "module.h"
#include "image.h"
#include "output_file.h"
#include "render.h"
#include "steps.h"

namespace host {

namespace {

constexpr int LARGEST_SIDE = 8192;

struct OutputOptions {
  std::optional<std::string> out;
  RenderOptions render;
};

// Takes --out FILE, and where `with_rendering`, --size WxH and --night.
int take_output_option(OutputOptions& options, const std::vector<std::string>& args, std::size_t i,
                       bool with_rendering) {
  const std::string& arg = args[i];
  if (arg == "--out") {
    options.out = out_operand(args, i);
    return 2;
  }
  if (!with_rendering) return 0;
  if (arg == "--size") {
    const Extent size = parse_extent(operand_after(args, i), "--size", LARGEST_SIDE);
    options.render.width = size.width;
    options.render.height = size.height;
    return 2;
  }
  if (arg == "--night") {
    options.render.lighting = Lighting::night;
    return 1;
  }
  return 0;
}

}  // namespace

void on_out_option(const std::function<void()>& act) {
  try {
    act();
  } catch (const HostError& e) {
    throw HostError(std::string("--out ") + e.what());
  }
}

void check_out_option(const std::optional<std::string>& out, const std::string& kind) {
  if (!out) throw HostError("--out FILE." + kind + " is missing");
  on_out_option([&] { check_output_target(*out); });
}

namespace {

void write_png_file(const Image& image, const std::string& path, Image::Compression compression) {
  std::vector<std::uint8_t> png = image.png_bytes(compression);
  on_out_option([&] { write_output_file(path, std::move(png)); });
}

}  // namespace

void write_png_output(const Image& image, const std::string& path) {
  write_png_file(image, path, Image::Compression::small);
}

void write_fast_png_output(const Image& image, const std::string& path) {
  write_png_file(image, path, Image::Compression::fast);
}

int render_command(const std::string& module, const std::vector<std::string>& args) {
  const FontCachesReleasedAtEnd release;
  OutputOptions output;
  const SessionOptions steps =
      parse_steps(args, MODULE_STEPS, [&output](const std::vector<std::string>& all, std::size_t i) {
        return take_output_option(output, all, i, true);
      });
  check_out_option(output.out, "png");
  Session session(module, steps);
  session.run_steps();
  Renderer renderer(session.module());
  write_png_output(renderer.render(session.instance(), output.render), *output.out);
  return 0;
}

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
    Panel panel;
    GaugeModule module(path.string(), panel);
    GaugeInstance instance(module);
    instance.cycle();
    Renderer renderer(module);
    SheetEntry entry{path.stem().string(), renderer.render(instance)};
    instance.kill();
    return entry;
  } catch (const std::exception& e) {
    throw HostError(path.filename().string() + ": " + e.what());
  }
}

}  // namespace

int sheet_command(const std::string& dir, const std::vector<std::string>& args) {
  const FontCachesReleasedAtEnd release;
  OutputOptions output;
  parse_options(args, [&output](const std::vector<std::string>& all, std::size_t i) {
    return take_output_option(output, all, i, false);
  });
  check_out_option(output.out, "png");
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) throw HostError("not a folder");
  std::vector<std::filesystem::path> modules;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.path().extension() == ".gau") modules.push_back(entry.path());
  if (error) throw HostError(std::string("cannot read the folder: ") + error.message());
  if (modules.empty()) throw HostError("holds no .gau modules");
  std::sort(modules.begin(), modules.end());

  std::vector<SheetEntry> entries;
  for (const auto& path : modules) entries.push_back(draw_at_rest(path));

  // Rows left to right, each as tall as its tallest gauge and its label.
  struct Placed {
    int x, y;
  };
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  set_label_font(measure);
  std::vector<Placed> places;
  int x = SHEET_MARGIN, y = SHEET_MARGIN, row_height = 0, width = 0;
  for (const SheetEntry& entry : entries) {
    cairo_text_extents_t label;
    cairo_text_extents(measure, entry.name.c_str(), &label);
    const int cell = std::max(entry.image.width(), static_cast<int>(std::ceil(label.x_advance)));
    if (x > SHEET_MARGIN && x + cell > SHEET_ROW_WIDTH) {
      x = SHEET_MARGIN;
      y += row_height + LABEL_HEIGHT + SHEET_MARGIN;
      row_height = 0;
    }
    places.push_back({x, y});
    x += cell + SHEET_MARGIN;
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
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, places[i].x, places[i].y + entry.image.height() + LABEL_HEIGHT - 6);
    cairo_show_text(cr, entry.name.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_flush(sheet.surface());
  write_fast_png_output(sheet, *output.out);
  return 0;
}

}  // namespace host
