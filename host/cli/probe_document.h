// The probe's document: everything a module declares and everything the
// session's steps made of it, as JSON, one line per element.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "steps.h"

namespace host {

// Raised whenever a field is added, renamed or changes its meaning.
inline constexpr int PROBE_SCHEMA = 1;

// The document for the instance the session acts on.
nlohmann::ordered_json probe_json(Session& session);

// As printed: one member of the top level a line, and one entry a line in
// the lists of elements, mouse areas, host calls and bitmaps.
std::string probe_text(const nlohmann::ordered_json& document);

inline std::string probe_document(Session& session) { return probe_text(probe_json(session)); }

}  // namespace host
