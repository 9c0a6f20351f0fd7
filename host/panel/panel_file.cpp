#include "panel_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "host_error.h"

namespace panel {

namespace {

using host::HostError;

std::string trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::vector<std::string> fields(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(trimmed(text.substr(start, comma - start)));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// A whole number; designers' files also write coordinates as 12.0.
std::optional<int> whole_number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || !(value >= -100000 && value <= 100000) ||
      value != std::floor(value))
    return std::nullopt;
  return static_cast<int>(value);
}

[[noreturn]] void refuse(int line, const std::string& what) { throw HostError("line " + std::to_string(line) + ": " + what); }

bool is_window_section(const std::string& name) {
  const std::string l = lower(name);
  return l.size() > 6 && l.rfind("window", 0) == 0 &&
         std::all_of(l.begin() + 6, l.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool is_gauge_key(const std::string& key) {
  const std::string l = lower(key);
  return l.size() > 5 && l.rfind("gauge", 0) == 0 &&
         std::all_of(l.begin() + 5, l.end(), [](unsigned char c) { return std::isdigit(c); });
}

GaugeLine gauge_line(const std::string& key, const std::string& value, int line) {
  GaugeLine gauge;
  gauge.name = key;
  gauge.line = line;
  const auto parts = fields(value);
  // "module!gauge 240, 190" or "240 190": a number after a space in a field
  // is a comma left out. (A gauge's name may hold spaces; a number never does.)
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t space = i == 0 ? parts[i].find_last_of(" \t") : parts[i].find_first_of(" \t");
    if (space == std::string::npos) continue;
    const std::string before = trimmed(parts[i].substr(0, space)), after = trimmed(parts[i].substr(space));
    if (i > 0 || whole_number(after))
      refuse(line, key + ": a comma is missing between '" + before + "' and '" + after + "'");
  }
  const auto bang = parts[0].find('!');
  if (bang == std::string::npos || bang == 0 || bang + 1 == parts[0].size())
    refuse(line, key + ": '" + parts[0] + "' is not module!gauge");
  gauge.module = trimmed(parts[0].substr(0, bang));
  gauge.gauge = trimmed(parts[0].substr(bang + 1));
  if (parts.size() < 3 || parts.size() > 5) refuse(line, key + ": needs module!gauge, x, y[, width[, height]]");
  std::vector<int> numbers;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto number = whole_number(parts[i]);
    if (!number) refuse(line, key + ": '" + parts[i] + "' is not a whole number");
    numbers.push_back(*number);
  }
  gauge.x = numbers[0];
  gauge.y = numbers[1];
  if (numbers.size() > 2) gauge.width = numbers[2];
  if (numbers.size() > 3) gauge.height = numbers[3];
  if ((gauge.width && *gauge.width <= 0) || (gauge.height && *gauge.height <= 0))
    refuse(line, key + ": width and height must be above 0");
  return gauge;
}

}  // namespace

PanelFile parse_panel_text(const std::string& text, const std::string& path) {
  PanelFile file{path, {}};
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  Window* window = nullptr;
  while (std::getline(in, raw)) {
    ++line;
    // Comments run from "//" or ";" to the end of the line.
    std::string content = raw;
    if (const auto slashes = content.find("//"); slashes != std::string::npos) content.erase(slashes);
    if (const auto semicolon = content.find(';'); semicolon != std::string::npos) content.erase(semicolon);
    content = trimmed(content);
    if (content.empty()) continue;
    if (content.front() == '[') {
      if (content.back() != ']') refuse(line, "'" + content + "' is not a [section]");
      const std::string name = trimmed(content.substr(1, content.size() - 2));
      window = nullptr;
      if (is_window_section(name)) {
        file.windows.push_back({name, 0, 0, std::nullopt, {}, line});
        window = &file.windows.back();
      }
      continue;
    }
    if (!window) continue;  // a section the panel's windows do not need
    const auto equals = content.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = trimmed(content.substr(0, equals));
    const std::string value = trimmed(content.substr(equals + 1));
    const std::string l = lower(key);
    if (l == "size_mm") {
      const auto parts = fields(value);
      const auto w = parts.size() == 2 ? whole_number(parts[0]) : std::nullopt;
      const auto h = parts.size() == 2 ? whole_number(parts[1]) : std::nullopt;
      if (!w || !h || *w <= 0 || *h <= 0) refuse(line, "size_mm: '" + value + "' is not W,H");
      window->width = *w;
      window->height = *h;
    } else if (l == "background_color") {
      const auto parts = fields(value);
      std::vector<int> rgb;
      for (const auto& part : parts)
        if (const auto n = whole_number(part); n && *n >= 0 && *n <= 255) rgb.push_back(*n);
      if (parts.size() != 3 || rgb.size() != 3) refuse(line, "background_color: '" + value + "' is not R,G,B");
      window->background = Rgb{rgb[0], rgb[1], rgb[2]};
    } else if (is_gauge_key(key)) {
      window->gauges.push_back(gauge_line(key, value, line));
    }
  }
  for (const Window& each : file.windows)
    if (!each.gauges.empty() && each.width == 0) refuse(each.line, "[" + each.section + "] has gauges but no size_mm");
  if (std::none_of(file.windows.begin(), file.windows.end(), [](const Window& w) { return !w.gauges.empty(); }))
    throw HostError("no window holds a gauge line");
  return file;
}

PanelFile read_panel_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read the panel file");
  std::ostringstream text;
  text << in.rdbuf();
  return parse_panel_text(text.str(), path);
}

}  // namespace panel
