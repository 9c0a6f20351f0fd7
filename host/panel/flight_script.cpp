/*
 * Turns the text of a flight script into settings, key events and keyframe tracks by token, and
 * works out what a track holds at a given moment. The parser cuts comments, splits a line at white
 * space and takes its form from the second word: event, set, or else keyframes. The first line it
 * cannot use ends the parse with a HostError carrying the line's number. Events and settings may
 * stand in any order and are sorted at the end, but a token's keyframes must already rise in time,
 * because the lookup searches them by bisection.
 */
#include "flight_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "aircraft_model.h"
#include "host_error.h"
#include "model_names.h"

namespace panel {

namespace {

using host::HostError;

[[noreturn]] void refuse(int line, const std::string& what) {
  throw HostError("line " + std::to_string(line) + ": " + host::one_line(what));
}

std::optional<double> number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number, so "12x" gives none; from_chars also reads "inf" and "nan",
  // which the last test turns away.
  if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string quoted(const std::string& text) { return std::string(1, '\'').append(text).append(1, '\''); }

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The signed difference b - a the short way round the compass.
double heading_difference(double a, double b) {
  // fmod keeps the sign of b - a and stays within 360 either way, so one correction is enough:
  // from 350 to 10 gives -340, then 20.
  double d = std::fmod(b - a, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

std::optional<double> FlightScript::value_at(ID token, double time) const {
  const auto found = tracks.find(token);
  if (found == tracks.end() || found->second.empty()) return std::nullopt;
  const std::vector<Keyframe>& track = found->second;
  if (time < track.front().time) return std::nullopt;
  if (time >= track.back().time) return track.back().value;
  // The returns above leave a time between the first and last keyframe, so both `next` and the one
  // before it exist. The parser refuses two keyframes at one time, which keeps the divisor below
  // above 0.
  const auto next = std::upper_bound(track.begin(), track.end(), time,
                                     [](double t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const double f = (time - a.time) / (b.time - a.time);
  const auto heading = heading_like.find(token);
  if (heading != heading_like.end() && heading->second) {
    double value = std::fmod(a.value + f * heading_difference(a.value, b.value), 360.0);
    if (value <= 0) value += 360;
    return value;
  }
  return a.value + f * (b.value - a.value);
}

long firings_of(const ScriptEvent& event) {
  const double period = static_cast<double>(model::REPEAT_CYCLES) / model::PANEL_RATE;
  // The first firing needs no hold, and a repeat counts only if it falls before the release. With
  // a period of 0.25 s, a hold of 1 s gives 4 firings, at 0, 0.25, 0.5 and 0.75; the 1e-9 keeps
  // rounding from adding one at 1.
  long firings = 1;
  while (static_cast<double>(firings) * period < event.repeat_for - 1e-9) ++firings;
  return firings;
}

FlightScript parse_flight_script(const std::string& text) {
  FlightScript script;
  long firings = 0;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const auto parts = words(raw);
    if (parts.empty()) continue;
    const auto time = number(parts[0]);
    if (!time || *time < 0) refuse(line, "'" + parts[0] + "' is not a time in seconds");
    if (parts.size() < 2) refuse(line, "nothing happens at " + parts[0]);
    script.end = std::max(script.end, *time);
    if (parts[1] == "event") {
      ScriptEvent event{*time, 0};
      if (parts.size() < 3) refuse(line, "event needs a key event, by name or number");
      const auto id = model::event_named(parts[2]);
      if (!id) refuse(line, model::unknown_event(parts[2]));
      event.event = *id;
      std::size_t i = 3;
      if (i < parts.size() && parts[i] != "for") {
        const auto value = number(parts[i]);
        if (!value || *value != std::floor(*value) || *value < -2147483648.0 || *value > 4294967295.0)
          refuse(line, "'" + parts[i] + "' is not a key event value");
        // Going through long long makes a negative value wrap as intended: -1 becomes 4294967295,
        // while a negative double cast straight to unsigned is undefined.
        event.value = static_cast<UINT32>(static_cast<long long>(*value));
        ++i;
      }
      if (i < parts.size()) {
        // A missing or unreadable length becomes -1, so the test below refuses it together with a
        // negative one.
        const double seconds = i + 1 < parts.size() ? number(parts[i + 1]).value_or(-1) : -1;
        if (parts[i] != "for" || seconds < 0 || i + 2 != parts.size())
          refuse(line, "an event line is TIME event EVENT [VALUE] [for SECONDS]");
        if (seconds > LONGEST_FLIGHT_SECONDS)
          refuse(line, "an event is held for at most " + std::to_string(static_cast<int>(LONGEST_FLIGHT_SECONDS)) +
                           " seconds, the longest flight");
        event.repeat_for = seconds;
        script.end = std::max(script.end, *time + seconds);
      }
      // The length of the hold is limited before this call, which bounds the counting loop in
      // firings_of.
      firings += firings_of(event);
      if (firings > MOST_SCRIPT_FIRINGS)
        refuse(line, "the script's events send more than " + std::to_string(MOST_SCRIPT_FIRINGS) +
                         " key events in all, the most one run sends");
      script.events.push_back(event);
      continue;
    }
    const bool once = parts[1] == "set";
    if (once && parts.size() < 3) refuse(line, "set needs TOKEN=VALUE");
    for (std::size_t i = once ? 2 : 1; i < parts.size(); ++i) {
      const auto equals = parts[i].find('=');
      if (equals == std::string::npos) refuse(line, "'" + parts[i] + "' is not TOKEN=VALUE");
      const std::string name = parts[i].substr(0, equals);
      const auto named = model::token_named(name);
      if (!named) refuse(line, model::unknown_token(name));
      const ID id = *named;
      const model::TokenInfo* token = model::find_token(id);
      const std::string value_text = parts[i].substr(equals + 1);
      const auto value = number(value_text);
      if (!value) refuse(line, quoted(value_text) + " is not a number");
      if (once) {
        script.settings.push_back({*time, id, *value});
        continue;
      }
      auto& track = script.tracks[id];
      if (!track.empty() && track.back().time >= *time)
        refuse(line, name + " has a keyframe at or after " + parts[0] + " already");
      track.push_back({*time, *value});
      script.heading_like[id] = token && token->heading_like;
    }
  }
  // A stable sort keeps events of the same moment in the order of their lines.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  std::stable_sort(script.settings.begin(), script.settings.end(),
                   [](const ScriptSetting& a, const ScriptSetting& b) { return a.time < b.time; });
  return script;
}

FlightScript read_flight_script(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read the flight script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return parse_flight_script(text.str());
  } catch (const HostError& e) {
    throw HostError(path + ": " + e.what());
  }
}

}  // namespace panel
