// The probe's document: everything a module declares and everything the
// session's steps made of it, as JSON, one line per element.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "session.h"

namespace host {

// Raised whenever a field is added, renamed or changes its meaning.
inline constexpr int PROBE_SCHEMA = 2;

// The document for the instance the session acts on.
nlohmann::ordered_json probe_json(Session& session);

// One gauge's document. With `sent`, as one of a panel's gauges: the key
// events are those it sent, and the panel's calls and named variables are
// left to the panel's own document.
nlohmann::ordered_json gauge_json(GaugeModule& module, const GaugeInstance& instance, Panel& panel,
                                  std::size_t instances, const std::vector<KeyEvent>* sent);

// A number; not-a-number and the infinities, which JSON has no numbers for,
// as the strings "nan", "inf" and "-inf", so that each reads as what it is.
nlohmann::ordered_json json_number(double value);

// A key event's entry: its event, and its value as the 32-bit word sent,
// read signed ("value": -15200, the throttle in reverse) and as the word
// itself ("word": 4294952096).
nlohmann::ordered_json key_event_json(ID event, UINT32 word);

// The panel's named variables and their values.
nlohmann::ordered_json named_variables_json(const Panel& panel);

// As printed: one member of the top level a line, and one entry a line in
// the lists of elements, mouse areas, host calls and bitmaps.
std::string probe_text(const nlohmann::ordered_json& document);

inline std::string probe_document(Session& session) { return probe_text(probe_json(session)); }

}  // namespace host
