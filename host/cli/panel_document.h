// The panel's document, as `gauge-host panel --json` prints it, and the
// gauges folder the panel commands use by default.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "cockpit.h"
#include "panel_picture.h"

namespace host {

// The gauges folder beside the program's own folder, as the build lays them out.
std::string default_gauges_dir();

nlohmann::ordered_json panel_document(panel::Cockpit& cockpit, const PanelPicture& picture);
// As printed: one member of the top level a line, and one gauge, token or
// ignored event a line.
std::string panel_text(const nlohmann::ordered_json& document);

}  // namespace host
