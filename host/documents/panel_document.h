// The panel's document, as `gauge-host panel --json` prints it and the live
// panel serves it, and the picture of a whole panel at work.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cockpit.h"
#include "panel_picture.h"

namespace host {

// The picture of the cockpit's windows with gauges and of all its gauges;
// it draws them as the cockpit's instances show.
PanelPicture picture_of(const panel::Cockpit& cockpit, double scale);

// A warning for each gauge whose box lies wholly outside its window, where
// nothing of it shows.
std::vector<panel::Warning> placement_warnings(const panel::Cockpit& cockpit, const PanelPlaces& places);

// The name a gauge goes by in the documents: its line name, qualified by
// its window where another window has a line of that name.
std::string document_name(const panel::Cockpit& cockpit, const panel::PlacedGauge& gauge);

// The panel document's own schema, apart from the probe's whose gauge
// documents it holds: raised whenever a field of the panel's level is added,
// renamed or changes its meaning.
inline constexpr int PANEL_SCHEMA = 2;

// The aircraft's tokens, each with its name where it has one, and its value.
nlohmann::ordered_json tokens_json(const model::AircraftModel& aircraft);

nlohmann::ordered_json panel_document(panel::Cockpit& cockpit, const PanelPlaces& places);
// As printed: one member of the top level a line, and one gauge, token or
// ignored event a line.
std::string panel_text(const nlohmann::ordered_json& document);

}  // namespace host
