// The drawing commands of gauge-host.
#pragma once

#include <string>
#include <vector>

namespace host {

// render MODULE.gau [STEP ...] --out FILE.png [--size WxH] [--night]
int render_command(const std::string& module, const std::vector<std::string>& args);

// sheet DIR --out FILE.png
int sheet_command(const std::string& dir, const std::vector<std::string>& args);

}  // namespace host
