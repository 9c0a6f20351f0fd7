/*
 * Reads a panel file into windows with their gauge lines, narrows them to the windows to show, and
 * writes changed gauge lines back into the file's text. The parser goes through the text once,
 * with a pointer to the window whose section it is in; a line it cannot use either throws a
 * HostError with its number or, where the panel can do without it, leaves a warning. Bitmaps are
 * looked up and decoded only after the whole text has parsed. Editing works on the raw text and
 * not on the parsed windows, so that comments, passed-over keys and line endings survive. Its
 * edits name lines by the parser's numbers, counted from 1, and so must belong to that same text.
 */
#include "panel_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host_error.h"
#include "model_names.h"

namespace panel {

namespace {

using host::HostError;

// Also takes off the '\r' that getline leaves at the end of a line in a file with "\r\n" endings.
// The casts are needed because isspace is undefined for a negative char.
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

// Gives at least one field, even for empty text, so callers may read parts[0] unchecked. Empty
// fields are kept: "a,,b" gives three, and a comma at the end gives an empty last one.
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
  // The range is tested as a negation so that "nan", which from_chars reads, fails it too, and it
  // comes before the cast, which is undefined for a double outside int's range. "12.0" gives 12,
  // "12.5" none.
  if (text.empty() || error != std::errc() || ptr != end || !(value >= -100000 && value <= 100000) ||
      value != std::floor(value))
    return std::nullopt;
  return static_cast<int>(value);
}

// "X,Y", each a fraction from 0 to 1 (above 0 for a size).
std::optional<ScreenFraction> screen_fraction(const std::string& text, bool size) {
  const auto parts = fields(text);
  if (parts.size() != 2) return std::nullopt;
  double xy[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& part = parts[static_cast<std::size_t>(i)];
    const char* end = part.data() + part.size();
    const auto [ptr, error] = std::from_chars(part.data(), end, xy[i]);
    // The order matters: from_chars leaves xy[i] unset when it fails, so the error is tested
    // before the value is read.
    if (part.empty() || error != std::errc() || ptr != end || !(xy[i] >= 0 && xy[i] <= 1) || (size && xy[i] == 0))
      return std::nullopt;
  }
  return ScreenFraction{xy[0], xy[1]};
}

[[noreturn]] void refuse(int line, const std::string& what) {
  throw HostError("line " + std::to_string(line) + ": " + host::one_line(what));
}

// At least one digit must follow the word: "Window00" is a window's section, "Window" and
// "Window1a" are not.
bool is_window_section(const std::string& name) {
  const std::string l = lower(name);
  return l.size() > 6 && l.rfind("window", 0) == 0 &&
         std::all_of(l.begin() + 6, l.end(), [](unsigned char c) { return std::isdigit(c); });
}


// [Windw01], [Window_01], [Window 1]: meant as a window, but the simulator
// reads only WindowNN. [Window Titles] and the like are its own sections.
bool looks_like_window_section(const std::string& name) {
  // Digits at the end are taken off and counted first, then separators dropped, and what is left
  // is compared with "window". [Windw01] leaves "windw", one letter short, and is a likely slip;
  // [Window Titles] leaves "windowtitles" without a digit and is not. The bare word "window"
  // counts even without digits.
  std::string l = lower(name);
  std::size_t digits = 0;
  while (!l.empty() && std::isdigit(static_cast<unsigned char>(l.back()))) l.pop_back(), ++digits;
  std::erase_if(l, [](char c) { return c == ' ' || c == '_' || c == '-' || c == '.'; });
  return (digits > 0 && model::edit_distance(l, "window") <= 2) || l == "window";
}

// The virtual cockpit's sections hold gauge lines of their own, for the
// simulator's 3D cockpit; the panel's windows do not show them.
bool is_virtual_cockpit_section(const std::string& name) { return lower(name).rfind("vcockpit", 0) == 0; }

GaugeLine gauge_line(const std::string& key, const std::string& value, int line) {
  GaugeLine gauge;
  gauge.name = key;
  gauge.line = line;
  const auto parts = fields(value);
  // "module!gauge 240, 190" or "240 190": a number after a space in a field
  // is a comma left out. (A gauge's name may hold spaces; a number never does.)
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first field is split at its last space, because a gauge's name may hold others:
    // "module!gauge 240" leaves "240", a number, and is refused, while "module!Fuel Flow" leaves
    // "Flow" and passes. In the later fields any space inside is refused. Fields are already
    // trimmed, so there is text on both sides of a space found here.
    const std::size_t space = i == 0 ? parts[i].find_last_of(" \t") : parts[i].find_first_of(" \t");
    if (space == std::string::npos) continue;
    const std::string before = trimmed(parts[i].substr(0, space)), after = trimmed(parts[i].substr(space));
    if (i > 0 || whole_number(after))
      refuse(line, key + ": a comma is missing between '" + before + "' and '" + after + "'");
  }
  // The first '!' divides the two names. The field is trimmed already, so these tests also catch a
  // name made of spaces alone.
  const auto bang = parts[0].find('!');
  if (bang == std::string::npos || bang == 0 || bang + 1 == parts[0].size())
    refuse(line, key + ": '" + parts[0] + "' is not module!gauge");
  gauge.module = trimmed(parts[0].substr(0, bang));
  gauge.gauge = trimmed(parts[0].substr(bang + 1));
  if (const std::string problem = module_name_problem(gauge.module); !problem.empty())
    refuse(line, key + ": the module name '" + gauge.module + "' " + problem +
                     "; a module is named by its file's name in the gauges folder");
  // With three to five fields there are two to four numbers, so numbers[0] and numbers[1] below
  // exist.
  if (parts.size() < 3 || parts.size() > 5) refuse(line, key + ": needs module!gauge, x, y[, width[, height]]");
  std::vector<int> numbers;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto number = whole_number(parts[i]);
    if (!number) refuse(line, key + ": '" + parts[i] + "' is not a whole number");
    numbers.push_back(*number);
  }
  gauge.x = numbers[0];
  gauge.y = numbers[1];
  // A width or height the line leaves out stays unset, which is not the same as 0: a written 0 is
  // refused below. x and y may be negative.
  if (numbers.size() > 2) gauge.width = numbers[2];
  if (numbers.size() > 3) gauge.height = numbers[3];
  if ((gauge.width && *gauge.width <= 0) || (gauge.height && *gauge.height <= 0))
    refuse(line, key + ": width and height must be above 0");
  return gauge;
}

// The file a window's line names, in the panel's folder or below it; names
// match without regard to case, as the simulator's own file system has it,
// and its folders may be written with backslashes.
std::optional<std::filesystem::path> file_beside(const std::filesystem::path& folder, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  // A panel path without a folder part has an empty parent path, which stands for the current
  // folder.
  std::filesystem::path found = folder.empty() ? std::filesystem::path(".") : folder;
  std::error_code error;
  // The walk goes down one path part at a time, since each folder's name may differ in case as
  // well. The exact spelling wins where it exists; otherwise the folder's entries are searched and
  // the first that matches is taken.
  for (const auto& part : std::filesystem::path(name).relative_path()) {
    const std::filesystem::path exact = found / part;
    if (std::filesystem::exists(exact, error)) {
      found = exact;
      continue;
    }
    const std::string wanted = lower(part.string());
    bool matched = false;
    // With the error code given, a folder that cannot be read yields no entries instead of
    // throwing, and ends as not found.
    for (const auto& entry : std::filesystem::directory_iterator(found, error))
      if (lower(entry.path().filename().string()) == wanted) {
        found = entry.path();
        matched = true;
        break;
      }
    if (!matched) return std::nullopt;
  }
  // The walk may end on a folder, as it does for an empty name, so the result must still be a
  // regular file.
  if (!std::filesystem::is_regular_file(found, error)) return std::nullopt;
  return found;
}

// What a line holds once its comment ("//" or ";" to the end) is cut off,
// without the spaces around it.
std::string line_content(const std::string& raw) {
  // Both marks are cut wherever they stand, even inside a value, so whichever comes first ends the
  // content.
  std::string content = raw;
  if (const auto slashes = content.find("//"); slashes != std::string::npos) content.erase(slashes);
  if (const auto semicolon = content.find(';'); semicolon != std::string::npos) content.erase(semicolon);
  return trimmed(content);
}

}  // namespace

// Digits are compared as text by the callers, not as numbers: gauge1 and gauge01 are both gauge
// keys, and two different names.
bool is_gauge_key(const std::string& key) {
  const std::string l = lower(key);
  return l.size() > 5 && l.rfind("gauge", 0) == 0 &&
         std::all_of(l.begin() + 5, l.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A name that could reach a file elsewhere is refused before any is loaded.
std::string module_name_problem(const std::string& module) {
  // Returns the end of a sentence that starts with the module's name, or empty text when the name
  // may be used.
  if (module.find_first_of("/\\") != std::string::npos) return "holds a path separator";
  if (module.find("..") != std::string::npos) return "holds '..'";
  if (std::any_of(module.begin(), module.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
    return "holds a control character";
  return "";
}

PanelFile parse_panel_text(const std::string& text, const std::string& path) {
  PanelFile file{path, {}, {}};
  // A UTF-8 byte-order mark, as some editors write, is not part of the first line.
  const bool marked = text.rfind("\xEF\xBB\xBF", 0) == 0;
  std::istringstream in(marked ? text.substr(3) : text);
  std::string raw;
  int line = 0;
  // Points into file.windows, whose elements may move when it grows, so it is set again right
  // after each push_back. Null while the lines belong to no window.
  Window* window = nullptr;
  std::string section;                     // the current section's name, empty before the first
  std::map<std::string, int> gauge_lines;  // the window's gauge names, lower case, and their lines
  // Holds `line` by reference, so a warning carries the number of the line being read when it is
  // given.
  auto warn = [&file, &line](const std::string& what) { file.warnings.push_back({line, what}); };
  std::size_t all_gauge_lines = 0;
  while (std::getline(in, raw)) {
    ++line;
    const std::string content = line_content(raw);
    if (content.empty()) continue;
    if (content.front() == '[') {
      if (content.back() != ']') refuse(line, "'" + content + "' is not a [section]");
      section = trimmed(content.substr(1, content.size() - 2));
      // Cleared at every heading, so that the lines of a section that is no window do not land in
      // the window before it. Clearing the names as well lets two windows each have a gauge00.
      window = nullptr;
      gauge_lines.clear();
      if (is_window_section(section)) {
        file.windows.push_back(
            {section, 0, 0, std::nullopt, {}, 0, nullptr, true, {}, line, std::nullopt, std::nullopt});
        window = &file.windows.back();
      } else if (looks_like_window_section(section)) {
        warn("[" + section + "] is not a window's section, which is named [WindowNN]: its lines are passed over");
      }
      continue;
    }
    const auto equals = content.find('=');
    // Without a '=' this is the whole content, since substr up to npos takes everything.
    const std::string key = trimmed(content.substr(0, equals));
    if (!window) {
      // A section the panel's windows do not need; a gauge line there is lost.
      if (equals != std::string::npos && is_gauge_key(key) && !is_virtual_cockpit_section(section))
        warn(key + " is outside any window's section: passed over");
      continue;
    }
    if (equals == std::string::npos) {
      warn("'" + content + "' is not KEY=VALUE: passed over");
      continue;
    }
    const std::string value = trimmed(content.substr(equals + 1));
    const std::string l = lower(key);
    if (l == "size_mm") {
      const auto parts = fields(value);
      // The count is tested first, because parts[1] does not exist for a value without a comma.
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
      // `rgb` holds only the parts that are valid, so both counts are needed: "1,2,x" has three
      // parts but two valid ones, and "1,2,3,x" three valid ones but four parts.
      if (parts.size() != 3 || rgb.size() != 3) refuse(line, "background_color: '" + value + "' is not R,G,B");
      window->background = Rgb{rgb[0], rgb[1], rgb[2]};
    } else if (l == "file") {
      if (value.empty()) refuse(line, "file: names no bitmap");
      // Only the name is kept here, as parsing opens no file. The line's number is kept with it
      // for read_panel_file, which may refuse the bitmap later.
      window->bitmap_name = value;
      window->bitmap_line = line;
    } else if (is_gauge_key(key)) {
      // Counted over the whole file and not by window; a file with exactly the limit still passes.
      if (++all_gauge_lines > MOST_GAUGE_LINES) {
        char limit[96];
        std::snprintf(limit, sizeof limit, "more than %lu gauge lines, the most a panel file may have",
                      static_cast<unsigned long>(MOST_GAUGE_LINES));
        refuse(line, limit);
      }
      // The simulator keeps only the later of two lines of one name.
      const auto [earlier, fresh] = gauge_lines.emplace(lower(key), line);
      // emplace leaves an entry that is already there as it was, so earlier->second is the line of
      // the first gauge of that name.
      if (!fresh)
        refuse(line, key + " is already on line " + std::to_string(earlier->second) + " of [" + window->section +
                         "]: one of the two gauges would be lost");
      window->gauges.push_back(gauge_line(key, value, line));
    } else if (l == "window_pos" || l == "window_size") {
      // One branch serves both keys, which differ in whether 0 is allowed, in the wording of the
      // error and in the field that is set.
      const bool size = l == "window_size";
      const auto fraction = screen_fraction(value, size);
      if (!fraction)
        refuse(line, key + ": '" + value + "' is not X,Y: " + (size ? "a width and a height" : "a left and a top") +
                         " as fractions of the screen, " + (size ? "above 0 and up to 1" : "from 0 to 1"));
      (size ? window->screen_size : window->screen_position) = *fraction;
    } else if (l == "visible") {
      if (value != "0" && value != "1") refuse(line, "visible: '" + value + "' is not 0 or 1");
      window->visible = value == "1";
    } else if (l != "ident") {  // the window's name for the simulator's views
      // ident is the one key skipped without a warning.
      warn(key + "= is passed over: not drawn here");
    }
  }
  // Waits for the end of the file because size_mm may stand after the gauge lines of its section.
  // A width of 0 can only mean that there was none, as size_mm refuses 0 itself; the error points
  // at the section's heading.
  for (const Window& each : file.windows)
    if (!each.gauges.empty() && each.width == 0) refuse(each.line, "[" + each.section + "] has gauges but no size_mm");
  if (std::none_of(file.windows.begin(), file.windows.end(), [](const Window& w) { return !w.gauges.empty(); }))
    throw HostError("no window holds a gauge line");
  return file;
}

PanelFile shown_windows(PanelFile file, const std::vector<std::string>& named) {
  // The names are checked before any window is dropped, so that a misspelt one is reported by name
  // even when the others match.
  for (const std::string& name : named)
    if (std::none_of(file.windows.begin(), file.windows.end(),
                     [&name](const Window& window) { return lower(window.section) == lower(name); }))
      throw HostError("--window: the panel file has no window [" + name + "]");
  // Without names, the windows with visible=0 go. With names, only those stay, hidden or not, and
  // in the order of the file, not of the names.
  std::erase_if(file.windows, [&named](const Window& window) {
    if (named.empty()) return !window.visible;
    return std::none_of(named.begin(), named.end(),
                        [&window](const std::string& name) { return lower(name) == lower(window.section); });
  });
  // A window without gauges may stay among the others, but at least one that is left must have
  // some.
  if (std::none_of(file.windows.begin(), file.windows.end(), [](const Window& w) { return !w.gauges.empty(); }))
    throw HostError(named.empty() ? "every window with gauges is hidden (visible=0): name one with --window"
                                  : "no window named with --window holds a gauge line");
  return file;
}

namespace {

// A gauge line written from its fields: KEY=module!gauge, x, y[, width[, height]].
std::string gauge_line_text(const GaugeLine& gauge) {
  std::string text = gauge.name + "=" + gauge.module + "!" + gauge.gauge + ", " + std::to_string(gauge.x) + ", " +
                     std::to_string(gauge.y);
  // The height follows the width by position, so a line with a height alone would read back as
  // having a width. gauge_line sets a height only where there is a width.
  if (gauge.width) text += ", " + std::to_string(*gauge.width);
  if (gauge.height) text += ", " + std::to_string(*gauge.height);
  return text;
}

// One line cut in two so that writing body and ending of all the lines in turn gives back the text
// byte for byte, mixed endings included.
struct TextLine {
  std::string body;    // without its ending
  std::string ending;  // "\r\n", "\n" or none, on the last line
};

std::vector<TextLine> text_lines(const std::string& text) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  // A newline at the very end starts no further line: "a\n" is one line and "a\nb" two, the second
  // with an empty ending. The numbering thus agrees with the parser's getline loop, which
  // edit_gauge_lines relies on.
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
    std::size_t body_end = end;
    while (body_end > start && (text[body_end - 1] == '\n' || text[body_end - 1] == '\r')) --body_end;
    lines.push_back({text.substr(start, body_end - start), text.substr(body_end, end - body_end)});
    start = end;
  }
  return lines;
}

// For a body of blanks alone, find_first_not_of gives npos and the whole body is the indent.
std::string indent_of(const std::string& body) { return body.substr(0, body.find_first_not_of(" \t")); }

// A gauge line that is commented out does not count, as nothing is left of it once the comment is
// cut.
bool is_gauge_line(const std::string& body) {
  const std::string content = line_content(body);
  const auto equals = content.find('=');
  return equals != std::string::npos && is_gauge_key(trimmed(content.substr(0, equals)));
}

// The line (0-based) that a line added to the window follows, and the indent
// it takes: the window's last gauge line, or without one its last line that
// holds anything, or its section's own line. The last section of that name,
// as the reader keeps the last.
std::optional<std::pair<std::size_t, std::string>> insertion_point(const std::vector<TextLine>& lines,
                                                                   const std::string& section) {
  // The text a byte-order mark starts is read past it, as the reader does.
  auto content_of = [&lines](std::size_t i) {
    const std::string& body = lines[i].body;
    return line_content(i == 0 && body.rfind("\xEF\xBB\xBF", 0) == 0 ? body.substr(3) : body);
  };
  // Overwritten by each later section of the same name, so the last one stands; none when there is
  // no such section.
  std::optional<std::pair<std::size_t, std::string>> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string content = content_of(i);
    if (content.size() < 2 || content.front() != '[' || content.back() != ']' ||
        lower(trimmed(content.substr(1, content.size() - 2))) != lower(section))
      continue;
    // last_key starts at the heading itself, which is the answer for a section with nothing in it.
    std::size_t last_gauge = 0, last_key = i;
    bool has_gauge = false;
    for (std::size_t k = i + 1; k < lines.size(); ++k) {
      const std::string inner = content_of(k);
      if (!inner.empty() && inner.front() == '[') break;
      // Blank lines and lines with only a comment are stepped over, so a line added to a window
      // without gauges goes before the blank lines that part it from the next section.
      if (inner.empty()) continue;
      last_key = k;
      if (is_gauge_line(lines[k].body)) {
        last_gauge = k;
        has_gauge = true;
      }
    }
    const std::size_t after = has_gauge ? last_gauge : last_key;
    // Right after the heading there is no neighbour to copy, so the line takes no indent.
    found = {after, after == i ? "" : indent_of(lines[after].body)};
  }
  return found;
}

}  // namespace

std::string edit_gauge_lines(const std::string& text, const GaugeLineEdits& edits) {
  const std::vector<TextLine> lines = text_lines(text);
  // Lines added take the first ending found in the text, or "\n" when it has none.
  std::string file_ending = "\n";
  for (const TextLine& line : lines)
    if (!line.ending.empty()) {
      file_ending = line.ending;
      break;
    }
  // The places are worked out on the text as it was, before anything is removed or rewritten, so
  // the edits do not shift one another. Lines added at the same place keep the order they have in
  // `edits`.
  std::map<std::size_t, std::vector<std::string>> inserted;  // after a line (0-based): the lines' bodies
  for (const GaugeLineEdits::Added& added : edits.added) {
    const auto point = insertion_point(lines, added.section);
    if (!point) throw HostError("the panel file has no section [" + added.section + "]");
    inserted[point->first].push_back(point->second + gauge_line_text(*added.gauge));
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const int number = static_cast<int>(i) + 1;
    const auto adding = inserted.find(i);
    // A line added after the last line of a file without a final ending:
    // that line takes one, and the added one goes without, as the file did.
    const std::string ending = line.ending.empty() && adding != inserted.end() ? file_ending : line.ending;
    // A line that is both rewritten and removed is rewritten, since this test comes first.
    if (const auto rewritten = edits.rewritten.find(number); rewritten != edits.rewritten.end()) {
      std::string body = line.body;
      std::string comment;
      // npos is the largest value there is, so min picks the mark that is present, or the earlier
      // of two. The loop below then moves back over the spaces before it: "gauge00=a!b, 1, 2  ;
      // left" keeps "  ; left" as it stands, and only the part before it is written anew.
      std::size_t cut = std::min(body.find("//"), body.find(';'));
      if (cut != std::string::npos) {
        while (cut > 0 && std::isspace(static_cast<unsigned char>(body[cut - 1]))) --cut;
        comment = body.substr(cut);
        body.erase(cut);
      }
      out += indent_of(body) + gauge_line_text(*rewritten->second) + comment + ending;
    } else if (!edits.removed.contains(number)) {
      out += line.body + ending;
    }
    // Reached for a removed line too, so lines added after one that goes away are still written in
    // its place.
    if (adding == inserted.end()) continue;
    // Each added line gets an ending, except the last one when the line it follows had none. Two
    // lines added after an unended last line therefore give it an ending, the first one an ending,
    // and the second none.
    for (std::size_t k = 0; k < adding->second.size(); ++k)
      out += adding->second[k] + (k + 1 < adding->second.size() || !line.ending.empty() ? file_ending : "");
  }
  return out;
}

void print_warnings(std::ostream& out, const std::string& path, const std::vector<Warning>& warnings) {
  for (const Warning& warning : warnings) out << path << ":" << warning.line << ": warning: " << warning.text << "\n";
}

PanelFile read_panel_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read the panel file");
  std::ostringstream text;
  text << in.rdbuf();
  PanelFile file = parse_panel_text(text.str(), path);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // Goes through the hidden windows as well, since which ones are shown is decided later: a bitmap
  // that is missing there refuses the file too.
  for (Window& window : file.windows) {
    if (window.bitmap_name.empty()) continue;
    const std::string what = "file=" + window.bitmap_name;
    const auto found = file_beside(folder, window.bitmap_name);
    if (!found) refuse(window.bitmap_line, what + ": not found beside the panel file");
    std::ifstream bitmap_in(*found, std::ios::binary);
    std::ostringstream bytes;
    bytes << bitmap_in.rdbuf();
    // A stream that failed to open is still in its failed state here, so this one test covers that
    // case.
    if (!bitmap_in) refuse(window.bitmap_line, what + ": cannot be read");
    const std::string data = bytes.str();
    try {
      // Held by a shared pointer to const, so that copies of the PanelFile share one set of
      // pixels.
      window.bitmap = std::make_shared<const host::Bitmap>(
          host::decode_bitmap_file(reinterpret_cast<const unsigned char*>(data.data()), data.size()));
    } catch (const std::runtime_error& e) {
      // The decoder's error knows nothing of the panel file; here it gains the number of the file=
      // line and the bitmap's name.
      refuse(window.bitmap_line, what + ": " + e.what());
    }
  }
  return file;
}

PanelFile read_panel_file(const std::string& path, std::ostream& warnings) {
  // When reading throws, no warnings are printed, as they are lost with the file that was being
  // built.
  PanelFile file = read_panel_file(path);
  print_warnings(warnings, path, file.warnings);
  return file;
}

}  // namespace panel
