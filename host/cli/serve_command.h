// gauge-host serve: the panel live in a web browser.
#pragma once

#include <string>
#include <vector>

namespace host {

// serve PANELFILE [--gauges DIR] [--script FILE] [--listen ADDRESS:PORT] [--sharpness F]
int serve_command(const std::string& panel_file, const std::vector<std::string>& args);

}  // namespace host
