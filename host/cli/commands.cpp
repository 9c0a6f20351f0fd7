/*
 * Draws one gauge, or a sheet of a folder's gauges, into a PNG file. Both commands collect their
 * options through take_output_option, check the output name and that it is none of the inputs, and
 * only then draw and write. Refusals about the file pass through on_out_option, which puts the
 * option's name in front.
 */
#include "commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "arguments.h"
#include "fonts.h"
#include "gauge_sheet.h"
#include "image.h"
#include "output_file.h"
#include "render.h"
#include "steps.h"

namespace host {

namespace {

// The help for --size in main.cpp states this figure too, so the two change together.
constexpr int LARGEST_SIDE = 8192;

// `out` stays empty until --out is seen; an option given twice keeps its last value.
struct OutputOptions {
  std::optional<std::string> out;
  RenderOptions render;
};

// Takes --out FILE, and where `with_rendering`, --size WxH, --night and
// --panel-light F.
int take_output_option(OutputOptions& options, const std::vector<std::string>& args, std::size_t i,
                       bool with_rendering) {
  const std::string& arg = args[i];
  if (arg == "--out") {
    options.out = out_operand(args, i);
    return 2;
  }
  // The sheet stops here: --size or --night yields 0, which parse_options refuses as unknown.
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
  if (arg == "--panel-light") {
    options.render.panel_light = parse_panel_light(operand_after(args, i), arg);
    return 2;
  }
  return 0;
}

}  // namespace

void on_out_option(const std::function<void()>& act) {
  try {
    act();
  } catch (const HostError& e) {
    // Only a HostError gains the prefix; other exceptions pass through as they are.
    throw HostError(std::string("--out ") + e.what());
  }
}

void check_out_option(const std::optional<std::string>& out, const std::string& kind) {
  if (!out) throw HostError("--out FILE." + kind + " is missing");
  // The file is always of the one format: a name that says otherwise would
  // mislead whatever opens it later.
  std::string extension = std::filesystem::path(*out).extension().string();
  // Case is ignored, so "A.PNG" passes as png. The unsigned char parameter matters: tolower is
  // undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != "." + kind) {
    const std::string format = kind == "webp" ? "WebP" : "PNG";
    throw HostError("--out " + *out + ": the file written is " + format + ", so its name must end in ." + kind);
  }
  on_out_option([&] { check_output_target(*out); });
}

void check_out_is_no_input(const std::string& out, const std::vector<std::string>& inputs) {
  on_out_option([&] { check_output_not_input(out, inputs); });
}

void write_png_output(const Image& image, const std::string& path) {
  // Encoded outside on_out_option, so a failure here is not blamed on --out.
  std::vector<std::uint8_t> png = image.png_bytes();
  on_out_option([&] { write_output_file(path, std::move(png)); });
}

int render_command(const std::string& module, const std::vector<std::string>& args) {
  // Declared first, so it is destroyed last, after the session and the renderer.
  const FontCachesReleasedAtEnd release;
  OutputOptions output;
  const SessionOptions steps =
      parse_steps(args, MODULE_STEPS, [&output](const std::vector<std::string>& all, std::size_t i) {
        return take_output_option(output, all, i, true);
      });
  check_out_option(output.out, "png");
  // check_out_option has thrown if `out` was empty, so it can be dereferenced from here on.
  check_out_is_no_input(*output.out, {module});
  Session session(module, steps);
  session.run_steps();
  print_warnings(module, session);
  Renderer renderer(session.module());
  write_png_output(renderer.render(session.instance(), output.render), *output.out);
  return 0;
}

int sheet_command(const std::string& dir, const std::vector<std::string>& args) {
  const FontCachesReleasedAtEnd release;
  OutputOptions output;
  parse_options(args, [&output](const std::vector<std::string>& all, std::size_t i) {
    return take_output_option(output, all, i, false);
  });
  check_out_option(output.out, "png");
  std::error_code error;
  // With an error code a missing path gives false instead of throwing, and is refused like a plain
  // file.
  if (!std::filesystem::is_directory(dir, error)) throw HostError("not a folder");
  std::vector<std::filesystem::path> modules;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.path().extension() == ".gau") modules.push_back(entry.path());
  // Tested before emptiness, so that a folder that cannot be opened is not reported as holding no
  // modules.
  if (error) throw HostError(std::string("cannot read the folder: ") + error.message());
  if (modules.empty()) throw HostError("holds no .gau modules");
  // Directory order is unspecified; sorting keeps the sheet's order the same from run to run.
  std::sort(modules.begin(), modules.end());
  check_out_is_no_input(*output.out, std::vector<std::string>(modules.begin(), modules.end()));

  write_png_output(gauge_sheet(modules), *output.out);
  return 0;
}

}  // namespace host
