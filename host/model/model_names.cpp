/*
 * Turns what a user types for a token or key event into its number, and explains the refusal when
 * that fails. token_named and event_named read text that starts like a number as a number, and
 * compare anything else with the known names letter for letter. When they come back empty, the
 * same text can go to unknown_token or unknown_event, which search the known names by edit
 * distance for a suggestion. The only data kept here is one constant table.
 */
#include "model_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "aircraft_model.h"
#include "simulator_numbers.h"

namespace model {

namespace {

// The order decides ties: nearest_name keeps the earlier of two equally near names. Names must be
// in lower case as typed, since event_named compares them exactly.
const std::vector<EventName> EVENT_NAMES = {
    {sim::KEY_AUTOPILOT, "autopilot"},
    {sim::KEY_HEADING_HOLD, "heading_hold"},
    {sim::KEY_ALTITUDE_HOLD, "altitude_hold"},
    {sim::KEY_NAV_MODE, "nav_mode"},
    {sim::KEY_APPROACH_MODE, "approach_mode"},
    {sim::KEY_VERTICAL_SPEED_HOLD, "vertical_speed_hold"},
    {sim::KEY_SPEED_HOLD, "speed_hold"},
    {sim::KEY_SELECTED_HEADING_UP, "selected_heading_up"},
    {sim::KEY_SELECTED_HEADING_DOWN, "selected_heading_down"},
    {sim::KEY_SELECTED_ALTITUDE_UP, "selected_altitude_up"},
    {sim::KEY_SELECTED_ALTITUDE_DOWN, "selected_altitude_down"},
    {sim::KEY_SELECTED_VERTICAL_SPEED_UP, "selected_vertical_speed_up"},
    {sim::KEY_SELECTED_VERTICAL_SPEED_DOWN, "selected_vertical_speed_down"},
    {sim::KEY_SELECTED_SPEED_UP, "selected_speed_up"},
    {sim::KEY_SELECTED_SPEED_DOWN, "selected_speed_down"},
    {sim::KEY_COURSE_UP, "course_up"},
    {sim::KEY_COURSE_DOWN, "course_down"},
    {sim::KEY_LOW_HEIGHT, "low_height"},
    {sim::KEY_APPROACH_FIRST, "approach_first"},
    {sim::KEY_APPROACH_SECOND, "approach_second"},
    {sim::KEY_SPOILERS_OUT, "spoilers_out"},
    {sim::KEY_THROTTLE_SET, "throttle_set"},
    {sim::KEY_GEAR_DOWN, "gear_down"},
    {sim::KEY_GEAR_UP, "gear_up"},
    {sim::KEY_PARKING_BRAKES, "parking_brakes"},
    {sim::KEY_TOGGLE_STARTER, "toggle_starter"},
    {sim::KEY_BAROMETRIC_SETTING_UP, "barometric_setting_up"},
    {sim::KEY_BAROMETRIC_SETTING_DOWN, "barometric_setting_down"},
    {sim::KEY_CLOCK_READOUT_UP, "clock_readout_up"},
    {sim::KEY_CLOCK_READOUT_DOWN, "clock_readout_down"},
};

// Whether the text is meant as a number: it starts as one does.
bool looks_numeric(const std::string& text) {
  return !text.empty() &&
         (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+' || text[0] == '.');
}

std::optional<ID> whole_number(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars takes no sign for an unsigned type and stops at the first character that is no
  // digit, so "-5", "+5", "1.5" and "12a" all fail here; 4294967296 parses but is one past the
  // limit.
  if (text.empty() || error != std::errc() || ptr != end || value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<ID>(value);
}


std::string unknown(const std::string& text, const char* what, const std::vector<std::string>& known) {
  if (looks_numeric(text)) return "'" + text + "' is not a " + what + " number, a whole number from 0 to 4294967295";
  std::string reason = "'" + text + "' is no " + what + " the model knows";
  if (const auto nearest = nearest_name(text, known)) reason += " (did you mean '" + *nearest + "'?)";
  return reason;
}

}  // namespace

const std::vector<EventName>& event_names() { return EVENT_NAMES; }

std::optional<ID> token_named(const std::string& name_or_number) {
  if (looks_numeric(name_or_number)) return whole_number(name_or_number);
  for (const TokenInfo& info : token_table())
    if (name_or_number == info.name) return info.token;
  return std::nullopt;
}

std::optional<ID> event_named(const std::string& name_or_number) {
  // A number is taken as it stands, without a check that any table has it; the model logs an event
  // it has no entry for.
  if (looks_numeric(name_or_number)) return whole_number(name_or_number);
  for (const EventName& named : EVENT_NAMES)
    if (name_or_number == named.name) return named.event;
  return std::nullopt;
}

std::string unknown_token(const std::string& text) {
  std::vector<std::string> known;
  for (const TokenInfo& info : token_table()) known.push_back(info.name);
  return unknown(text, "token", known);
}

std::string unknown_event(const std::string& text) {
  std::vector<std::string> known;
  for (const EventName& named : EVENT_NAMES) known.push_back(named.name);
  return unknown(text, "key event", known);
}

std::optional<std::string> nearest_name(const std::string& text, const std::vector<std::string>& known) {
  // Close: a slip of a few letters, fewer the shorter the name.
  const std::size_t close = std::max<std::size_t>(1, std::min<std::size_t>(3, text.size() / 3));
  std::optional<std::string> nearest;
  // Starting one past the limit lets a name exactly at the limit through: "gaer_up" has 7
  // characters, so the limit is 2, and "gear_up" at distance 2 is still found.
  std::size_t best = close + 1;
  for (const std::string& name : known) {
    const std::size_t distance = edit_distance(text, name);
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  // Before each round row[j] is the distance between the first i - 1 characters of a and the first
  // j of b. One row is enough because diagonal keeps the value from the previous round that the
  // next column still needs.
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace model
