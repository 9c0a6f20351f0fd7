// The probe's document: everything a module declares and everything the
// session's steps made of it, as JSON, one line per element.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "session.h"

namespace host {

// Raised whenever a field is added, renamed or changes its meaning.
inline constexpr int PROBE_SCHEMA = 1;

// The document for the instance the session acts on.
nlohmann::ordered_json probe_json(Session& session);

// One gauge's document. With `sent`, as one of a panel's gauges: the key
// events are those it sent, and the panel's calls and named variables are
// left to the panel's own document.
nlohmann::ordered_json gauge_json(GaugeModule& module, const GaugeInstance& instance, Panel& panel,
                                  std::size_t instances, const std::vector<KeyEvent>* sent);

// Not-a-number and the infinities are null, as JSON has no such numbers.
nlohmann::ordered_json json_number(double value);

// The panel's named variables and their values.
nlohmann::ordered_json named_variables_json(const Panel& panel);

// As printed: one member of the top level a line, and one entry a line in
// the lists of elements, mouse areas, host calls and bitmaps.
std::string probe_text(const nlohmann::ordered_json& document);

inline std::string probe_document(Session& session) { return probe_text(probe_json(session)); }

}  // namespace host
