// The commands of gauge-host, each on one module or folder and the rest of
// its command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Drawn images are only named here; the drawing commands include them.
namespace host {
class Image;
class Session;
}

namespace host {

// probe MODULE.gau [STEP ...]: the probe document on standard output.
int probe_command(const std::string& module, const std::vector<std::string>& args);

// The session's warnings on standard error, one line each naming the module.
void print_warnings(const std::string& module, const Session& session);

// check MODULE.gau ...: one line for each mistake found in each module's
// declarations. 0 when none is an error, 1 when one is, 2 when a file cannot
// be read. `font_substitute` names the face drawn for one the machine lacks
// ("" when it has it); empty where nothing is drawn.
int check_command(const std::vector<std::string>& modules,
                  const std::function<std::string(const std::string&)>& font_substitute);

// bitmaps MODULE.gau DIR: every bitmap the module carries as a .bmp file.
int bitmaps_command(const std::string& module, const std::vector<std::string>& args);

// The drawing commands, in the native gauge-host only.
// render MODULE.gau [STEP ...] --out FILE.png [--size WxH] [--night]
int render_command(const std::string& module, const std::vector<std::string>& args);

// Does `act` on the --out file; a refusal is named as the option's.
void on_out_option(const std::function<void()>& act);

// Refuses, before any work, a missing --out or one that cannot be written
// (see check_output_target), or whose extension is not `kind`, "png" or
// "webp", the format written.
void check_out_option(const std::optional<std::string>& out, const std::string& kind);
// Refuses an --out that is one of the run's input files.
void check_out_is_no_input(const std::string& out, const std::vector<std::string>& inputs);

// The image as a PNG file at `path`, written only when whole.
void write_png_output(const Image& image, const std::string& path);

// sheet DIR --out FILE.png
int sheet_command(const std::string& dir, const std::vector<std::string>& args);

}  // namespace host
