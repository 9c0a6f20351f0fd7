// A panel configuration as the simulator reads it: INI-style sections, one
// per panel window ([Window00], [Window01] ...), each with its coordinate
// space (size_mm=W,H), an optional background colour and its gauge lines
// (gaugeNN=module!gauge, x, y[, width[, height]]). Every other section and
// key is left to the simulator.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bitmap.h"

namespace panel {

struct GaugeLine {
  std::string name;    // the line's key, "gauge03"
  std::string module;  // the module file's name without .gau
  std::string gauge;   // the gauge the module holds
  int x = 0, y = 0;
  std::optional<int> width, height;  // width alone keeps the gauge's proportions
  int line = 0;                      // in the file, for messages
};

struct Rgb {
  int r, g, b;
};

// A point or a size as fractions of the simulator's screen, from 0 to 1.
struct ScreenFraction {
  double x, y;
};

struct Window {
  std::string section;  // "Window00"
  int width = 0, height = 0;
  std::optional<Rgb> background;
  std::string bitmap_name;  // file=, as the line gives it
  int bitmap_line = 0;
  std::shared_ptr<const host::Bitmap> bitmap;  // read by read_panel_file
  bool visible = true;                         // visible=0: shown only when asked for
  std::vector<GaugeLine> gauges;
  int line = 0;
  // window_pos= and window_size=: where on the screen the simulator puts
  // the window and how much of it the window takes.
  std::optional<ScreenFraction> screen_position, screen_size;
};

// Something in the file the panel passes over, or cannot show, that its
// builder would want to know about; the file is read all the same.
struct Warning {
  int line;
  std::string text;
};

struct PanelFile {
  std::string path;
  std::vector<Window> windows;  // in file order, those with gauges or a size
  std::vector<Warning> warnings;  // in line order
};

// The file with only the windows a picture shows: those `named` (any,
// hidden or not; names match without regard to case), or without names the
// visible ones. Throws host::HostError for a name the file lacks or when no
// window with gauges is left.
PanelFile shown_windows(PanelFile file, const std::vector<std::string>& named);

// What a save changes of a panel file's gauge lines.
struct GaugeLineEdits {
  std::map<int, const GaugeLine*> rewritten;  // by their line in the file
  std::set<int> removed;                      // lines of the file
  struct Added {
    std::string section;  // the window it goes into
    const GaugeLine* gauge;
  };
  std::vector<Added> added;  // in the order they go in
};

// The panel file's text with those edits: rewritten gauge lines keep their
// indent, their ending and a comment after their value; removed ones go
// whole; added ones follow their window's last gauge line (or its last line
// when it has none) with that line's indent and the file's line ending.
// Every other byte stays as it was: comments, blank lines, the order, other
// sections and keys.
std::string edit_gauge_lines(const std::string& text, const GaugeLineEdits& edits);

// Whether a key names a gauge line: gaugeNN, in any case.
bool is_gauge_key(const std::string& key);
// Why a module name could reach a file outside the gauges folder, or empty
// when it cannot: a module is named by its file's name there, nothing more.
std::string module_name_problem(const std::string& module);

// Each warning as "FILE:LINE: warning: ..." on its own line.
void print_warnings(std::ostream& out, const std::string& path, const std::vector<Warning>& warnings);

// The most gauge lines a panel file may have, far beyond any cockpit's.
inline constexpr std::size_t MOST_GAUGE_LINES = 1000;

// Reads the file and the windows' bitmaps, found beside it; throws
// host::HostError "line N: ..." for a line it cannot use.
PanelFile read_panel_file(const std::string& path);
// The same, its warnings printed on `warnings` as it is read.
PanelFile read_panel_file(const std::string& path, std::ostream& warnings);
PanelFile parse_panel_text(const std::string& text, const std::string& path);

}  // namespace panel
