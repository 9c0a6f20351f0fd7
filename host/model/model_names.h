// The names a user may give in place of a token's or a key event's number,
// on the command line and in scripts, and the nearest known name for one
// mistyped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host_panel.h"

namespace model {

// A key event's name as it is typed: its simulator name in lower case, less
// the KEY_ ("gear_up" for the gear lever's up event).
struct EventName {
  ID event;
  const char* name;
};
const std::vector<EventName>& event_names();

// What a token's or event's operand names: a whole number from 0 to
// 4294967295, or a name the model knows; otherwise an empty result.
std::optional<ID> token_named(const std::string& name_or_number);
std::optional<ID> event_named(const std::string& name_or_number);

// Why `text` names no token (no event): it is a number out of range, or a
// name the model does not know, with the nearest known name when one is close.
std::string unknown_token(const std::string& text);
std::string unknown_event(const std::string& text);

// The known name nearest `text` by edits, when it is close enough to be
// what was meant.
std::optional<std::string> nearest_name(const std::string& text, const std::vector<std::string>& known);

// Levenshtein distance between two names, letters compared without case.
std::size_t edit_distance(const std::string& a, const std::string& b);

}  // namespace model
