// The commands of gauge-host on a whole panel file.
#pragma once

#include <string>
#include <vector>

namespace host {

// The gauges folder beside the program's own folder, as the build lays them out.
std::string default_gauges_dir();

// panel PANELFILE [--gauges DIR] [--script FILE --at SECONDS] [--scale F] [--window NAME ...] [STEP ...]
//       (--out FILE.png [--night] | --json)
int panel_command(const std::string& panel_file, const std::vector<std::string>& args);

// fly PANELFILE --script FILE --seconds N --out FILE.webp [--gauges DIR] [--scale F] [--window NAME ...] [--night]
int fly_command(const std::string& panel_file, const std::vector<std::string>& args);

}  // namespace host
