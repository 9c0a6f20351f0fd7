/*
 * Turns a cockpit into a picture, a list of placement warnings and a JSON document, then prints
 * that document. The placement functions need a PanelPlaces whose boxes follow the order of
 * cockpit.gauges(), since both are read with one index. panel_document takes each gauge's part
 * from gauge_json and adds what belongs to the whole panel; panel_text lays the result out in
 * lines. The JSON type keeps insertion order, so the order of assignments is the order printed.
 */
#include "panel_document.h"

#include <cmath>

#include "probe_document.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

// The picture receives plain pointers to instances the cockpit owns, so the cockpit has to outlive
// it.
PanelPicture picture_of(const panel::Cockpit& cockpit, double scale) {
  std::vector<PictureWindow> windows;
  std::map<std::string, std::size_t> window_index;
  for (const panel::Window& window : cockpit.file().windows) {
    if (window.gauges.empty()) continue;
    // The index counts only windows kept, not those in the file: with A, an empty B and C, C gets
    // 1. It is taken before the push_back, while size() is still the new window's place.
    window_index[window.section] = windows.size();
    std::optional<Paint> background;
    if (window.background) background = Paint{window.background->r, window.background->g, window.background->b};
    windows.push_back({window.section, window.width, window.height, background, window.bitmap});
  }
  std::vector<PictureGauge> gauges;
  for (const panel::PlacedGauge& gauge : cockpit.gauges())
    gauges.push_back({gauge.module, gauge.instance.get(), window_index.at(gauge.window), gauge.line.x, gauge.line.y,
                      gauge.line.width, gauge.line.height,
                      "line " + std::to_string(gauge.line.line) + ": " + gauge.line.name});
  return PanelPicture(std::move(windows), std::move(gauges), scale);
}

std::vector<panel::Warning> placement_warnings(const panel::Cockpit& cockpit, const PanelPlaces& places) {
  std::vector<panel::Warning> warnings;
  const double scale = places.scale;
  for (std::size_t i = 0; i < cockpit.gauges().size(); ++i) {
    const panel::PlacedGauge& gauge = cockpit.gauges()[i];
    const GaugeBox& box = places.boxes[i];
    for (const PanelPlaces::Window& place : places.windows) {
      if (place.window.section != gauge.window) continue;
      // Boxes are in scaled picture pixels and the limits in the window's own, so the window's
      // offset is taken off and the scale divided out. At scale 2, a box at x 500 in a window
      // placed at 100 has left 200; in a window 200 wide it is outside, as touching an edge counts
      // as outside.
      const double left = (box.x - place.x) / scale, top = box.y / scale;
      const double right = left + box.width / scale, bottom = top + box.height / scale;
      if (right <= 0 || bottom <= 0 || left >= place.window.width || top >= place.window.height)
        warnings.push_back({gauge.line.line, gauge.line.name + " lies wholly outside [" + gauge.window + "] (" +
                                                 std::to_string(place.window.width) + "x" +
                                                 std::to_string(place.window.height) + "): nothing of it shows"});
    }
  }
  return warnings;
}

std::string document_name(const panel::Cockpit& cockpit, const panel::PlacedGauge& gauge) {
  int same = 0;
  // The gauge counts itself, so a total of 1 means that no other has its line name.
  for (const panel::PlacedGauge& other : cockpit.gauges()) same += other.line.name == gauge.line.name;
  return same == 1 ? gauge.line.name : gauge.full_name;
}

Json tokens_json(const model::AircraftModel& aircraft) {
  Json tokens = Json::array();
  for (const auto& [token, value] : aircraft.tokens()) {
    // A token without an entry in the table is still listed, with a null name.
    const model::TokenInfo* info = model::find_token(token);
    tokens.push_back(
        {{"token", token}, {"name", info ? Json(info->name) : Json(nullptr)}, {"value", json_number(value)}});
  }
  return tokens;
}

Json panel_document(panel::Cockpit& cockpit, const PanelPlaces& places) {
  Json doc;
  doc["schema"] = PANEL_SCHEMA;
  doc["panel"] = cockpit.file().path;
  doc["time"] = cockpit.time();
  doc["cycles"] = cockpit.cycles();
  doc["size"] = {places.width, places.height};
  Json gauges = Json::object();
  for (std::size_t i = 0; i < cockpit.gauges().size(); ++i) {
    panel::PlacedGauge& gauge = cockpit.gauges()[i];
    const GaugeBox& box = places.boxes[i];
    Json entry;
    entry["window"] = gauge.window;
    entry["line"] = gauge.line.line;
    entry["box"] = {box.x, box.y, box.width, box.height};
    // Passing the gauge's own sent list makes gauge_json leave out host calls and named variables;
    // the variables are added once below, for the whole panel.
    entry["document"] = gauge_json(*gauge.module, *gauge.instance, cockpit.panel(), 1, &gauge.sent);
    gauges[document_name(cockpit, gauge)] = entry;
  }
  doc["gauges"] = gauges;
  doc["tokens"] = tokens_json(cockpit.aircraft());
  doc["named_variables"] = named_variables_json(cockpit.panel());
  Json ignored = Json::array();
  for (const model::IgnoredEvent& event : cockpit.aircraft().ignored_events()) {
    Json entry = {{"time", event.time}};
    // update appends the event, its value and its word after the time, so the time stays first.
    entry.update(key_event_json(event.event, event.value));
    ignored.push_back(entry);
  }
  doc["ignored_events"] = ignored;
  return doc;
}

// As printed: one member of the top level a line, and one gauge, token or
// ignored event a line, each compact.
std::string panel_text(const Json& document) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : document.items()) {
    out += first ? "\n " : ",\n ";
    first = false;
    out += Json(key).dump() + ": ";
    // The size pair stays on its member's line, and an empty list or object prints as [] or {}
    // through the other branch.
    if ((value.is_object() || value.is_array()) && key != "size" && !value.empty()) {
      const bool object = value.is_object();
      out += object ? "{" : "[";
      bool first_entry = true;
      for (const auto& [entry_key, entry] : value.items()) {
        out += first_entry ? "\n  " : ",\n  ";
        first_entry = false;
        if (object) out += Json(entry_key).dump() + ": ";
        out += entry.dump();
      }
      out += object ? "}" : "]";
    } else {
      out += value.dump();
    }
  }
  return out + "\n}\n";
}

}  // namespace host
