// The commands of gauge-host on a whole panel file.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cockpit.h"
#include "panel_picture.h"

namespace host {

// panel PANELFILE [--gauges DIR] [--script FILE --at SECONDS] [--scale F] [STEP ...]
//       (--out FILE.png [--night] | --json)
int panel_command(const std::string& panel_file, const std::vector<std::string>& args);

// fly PANELFILE --script FILE --seconds N --out FILE.webp [--gauges DIR] [--scale F] [--night]
int fly_command(const std::string& panel_file, const std::vector<std::string>& args);

// The gauges folder beside the program's own folder, as the build lays them out.
std::string default_gauges_dir();

// The panel's document, as `panel --json` prints it.
nlohmann::ordered_json panel_document(panel::Cockpit& cockpit, const PanelPicture& picture);
// As printed: one member of the top level a line, and one gauge, token or
// ignored event a line.
std::string panel_text(const nlohmann::ordered_json& document);

}  // namespace host
