// The commands of gauge-host, each on one module or folder and the rest of
// its command line.
#pragma once

#include <string>
#include <vector>

namespace host {

// probe MODULE.gau [STEP ...]: the probe document on standard output.
int probe_command(const std::string& module, const std::vector<std::string>& args);

// bitmaps MODULE.gau DIR: every bitmap the module carries as a .bmp file.
int bitmaps_command(const std::string& module, const std::vector<std::string>& args);

// The drawing commands, in the native gauge-host only.
// render MODULE.gau [STEP ...] --out FILE.png [--size WxH] [--night]
int render_command(const std::string& module, const std::vector<std::string>& args);

// sheet DIR --out FILE.png
int sheet_command(const std::string& dir, const std::vector<std::string>& args);

}  // namespace host
