// The running panel's layout as it changes: the page's edits and their
// saving into the panel file, and a rebuilt module or a changed panel file
// taken in while the flight goes on.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "host_error.h"
#include "live_panel.h"
#include "output_file.h"

namespace serve {

namespace {

using Clock = std::chrono::steady_clock;

// Gauge line and window names match without regard to case, as the panel
// file's reader has them.
bool same_name(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // characters go through unsigned char since std::tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Whether two gauge lines would be written the same.
bool same_text(const panel::GaugeLine& a, const panel::GaugeLine& b) {
  // Unlike same_name this minds case, since the text would differ: "Gauge07" and "gauge07" are the
  // same name but not the same text. The line number is left out, as it says where a line stands
  // and not what it says.
  return std::tie(a.name, a.module, a.gauge, a.x, a.y, a.width, a.height) ==
         std::tie(b.name, b.module, b.gauge, b.x, b.y, b.width, b.height);
}

}  // namespace

// Read as binary so that line ends stay as they are in the file. A file that cannot be opened
// gives an empty text, not an exception.
std::string LivePanel::file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses the overloads that report through an error_code, so a file that is missing or locked for a
// moment gives nullopt and does not throw into the panel's loop.
std::optional<LivePanel::FileSeen> LivePanel::seen_now(const std::filesystem::path& path) {
  std::error_code error;
  FileSeen seen;
  seen.time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  seen.size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return seen;
}

// True once for each change, and only after two looks in a row found the same time and size, so a
// file still being written is not read halfway. Size 100, then 140: the first look stores 140 and
// returns false, the next finds 140 again and returns true, and the one after returns false. A
// further change in between starts the wait anew.
bool LivePanel::ready_again(const std::filesystem::path& path, FileSeen& seen) {
  const std::optional<FileSeen> now = seen_now(path);
  if (!now) return false;  // gone for now, as while a build replaces it
  if (now->time != seen.time || now->size != seen.size) {
    seen = {now->time, now->size, true};
    return false;
  }
  const bool ready = seen.changed;
  seen.changed = false;
  return ready;
}

void LivePanel::look_at_files() {
  const auto now = Clock::now();
  if (!watch_asked_ || now < next_look_) return;
  next_look_ = now + WATCH_PERIOD;
  if (!watching_) {
    // The files as they are when the watch begins are those the panel runs.
    panel_file_seen_ = seen_now(cockpit_.file().path).value_or(FileSeen{});
    watching_ = true;
  }
  // The panel file comes before the modules, so the loop below goes by the gauges of the new
  // layout.
  if (ready_again(cockpit_.file().path, panel_file_seen_)) take_in_panel_file();
  // The modules the gauges run; one first seen (a gauge added) is watched from now.
  std::vector<std::string> changed;
  // The names are gathered first and the modules taken in after the loop, so no module is replaced
  // while module_files() is being walked.
  for (const auto& [name, path] : cockpit_.module_files()) {
    const host::GaugeModule* module = cockpit_.module(name);
    // A module that no gauge runs is passed over; a change in its file has nothing on the panel to
    // update.
    if (std::none_of(cockpit_.gauges().begin(), cockpit_.gauges().end(),
                     [module](const panel::PlacedGauge& gauge) { return gauge.module == module; }))
      continue;
    const auto seen = modules_seen_.find(name);
    if (seen == modules_seen_.end())
      modules_seen_[name] = seen_now(path).value_or(FileSeen{});
    else if (ready_again(path, seen->second))
      changed.push_back(name);
  }
  for (const std::string& name : changed) take_in_module(name);
}

// A problem stays listed under its file's name until that file is taken in or a later failure
// overwrites it. The summary is built before the lock is taken, so the mutex is held only for the
// assignment.
void LivePanel::set_reload_problem(const std::string& file, const std::string& problem) {
  reload_problems_[file] = problem;
  const Json status = summary();
  std::lock_guard lock(mutex_);
  status_ = status;
}

// The new module is loaded in full before anything running is touched, so a file that does not
// load leaves the panel as it was, with only the problem noted.
void LivePanel::take_in_module(const std::string& module) {
  const std::string file = cockpit_.module_files().at(module).filename().string();
  const auto refused = [&](const std::string& why) {
    set_reload_problem(file, file + ": not taken in, the one before runs on: " + host::one_line(why));
  };
  std::unique_ptr<host::GaugeModule> fresh;
  try {
    fresh = cockpit_.load_again(module);
  } catch (const std::exception& e) {
    return refused(host::failure_text(e));
  }
  // The mouse press is let go while the old instance is still there to receive the release.
  if (held_ && cockpit_.gauges()[held_->gauge].module == cockpit_.module(module)) let_go_held();
  // Kept now because it is the key of the old renderer; after the replacement, module() gives the
  // new module's pointer.
  const host::GaugeModule* running = cockpit_.module(module);
  // Its size may be another: the gauges placed with it before it goes in.
  std::optional<host::PanelPlaces> places;
  try {
    cockpit_.replace_module(module, std::move(fresh), [&] {
      // The places are worked out before the renderer is erased: if the layout throws here, the
      // running module still has its renderer.
      places.emplace(host::picture_of(cockpit_, 1).places());
      renderers_.erase(running);  // the renderer of the module that goes goes first
    });
  } catch (const std::exception& e) {
    return refused(host::failure_text(e));
  }
  const host::GaugeModule* replaced = cockpit_.module(module);
  renderers_[replaced] = std::make_unique<host::Renderer>(*replaced);
  // Only the gauges of this module are marked for drawing; the others keep their pictures.
  for (std::size_t i = 0; i < cockpit_.gauges().size(); ++i)
    if (cockpit_.gauges()[i].module == replaced) shown_[i].drawn = false;
  // Erased before publish_layout, which builds the status from summary(); afterwards, the old
  // problem could still stand in the published status.
  reload_problems_.erase(file);
  publish_layout(std::move(*places));
}

// Lays the whole panel out anew from the file. The file is read and parsed before the held press
// is let go or a renderer dropped, so a file with an error in it changes nothing but the list of
// problems.
void LivePanel::take_in_panel_file() {
  const std::string path = cockpit_.file().path;
  const std::string file = std::filesystem::path(path).filename().string();
  const auto refused = [&](const std::string& why) {
    set_reload_problem(file, file + ": not laid out again, the panel runs on as it was: " + host::one_line(why));
  };
  std::optional<panel::PanelFile> read;
  try {
    read = panel::read_panel_file(path);
  } catch (const std::exception& e) {
    return refused(host::failure_text(e));
  }
  let_go_held();
  std::optional<host::PanelPlaces> places;
  // Gauges of one module share a renderer, so only missing ones are made. It runs after a failure
  // too, because the callback may already have cleared them and the old panel must go on drawing.
  const auto make_renderers = [this] {
    for (const panel::PlacedGauge& gauge : cockpit_.gauges()) {
      auto& renderer = renderers_[gauge.module];
      if (!renderer) renderer = std::make_unique<host::Renderer>(*gauge.module);
    }
  };
  try {
    cockpit_.lay_out(*read, [&] {
      places.emplace(host::picture_of(cockpit_, 1).places());
      // The renderers go before the modules they draw from can.
      renderers_.clear();
    });
  } catch (const std::exception& e) {
    make_renderers();
    return refused(host::failure_text(e));
  }
  make_renderers();
  reload_problems_.erase(file);
  // Later saves edit this text, and line numbers count within it, so the marks for edited and
  // removed lines start afresh with it.
  file_text_ = file_text(path);
  edited_.assign(cockpit_.gauges().size(), false);
  removed_lines_.clear();
  // try_emplace leaves known windows as they are shown or hidden now; only a window new to the
  // panel takes its visibility from the file.
  for (const panel::Window& window : cockpit_.file().windows) window_shown_.try_emplace(window.section, window.visible);
  sent_seen_.clear();
  // Starting at the present count keeps what a gauge has already sent from being taken for new.
  for (const panel::PlacedGauge& gauge : cockpit_.gauges()) sent_seen_.push_back(gauge.sent.size());
  shown_.assign(cockpit_.gauges().size(), Shown{});
  const std::size_t gauges = cockpit_.gauges().size();
  // The number and order of gauges may have changed, so every old picture is dropped in the same
  // locked step that brings in the new layout.
  publish_layout(std::move(*places),
                 [gauges](std::vector<GaugePictures>& pictures) { pictures.assign(gauges, GaugePictures{}); });
}

// Rebuilds spots_ in the order of the gauges, so one index serves both. places_ must already hold
// a box for each gauge, and renderers_ an entry for each module, since at() throws for one that is
// absent.
void LivePanel::place_gauges() {
  spots_.clear();
  for (std::size_t i = 0; i < cockpit_.gauges().size(); ++i) {
    const panel::PlacedGauge& gauge = cockpit_.gauges()[i];
    const host::GaugeBox& box = places_.boxes[i];
    const host::Size native = renderers_.at(gauge.module)->native_size();
    // The edges are rounded, not the width, so neighbours meet without a gap. A box at 10.4 with
    // width 20.3 ends at 30.7: it gets x 10 and width 31 - 10 = 21, and a gauge starting at 30.7
    // begins at 31. The width and height are kept to at least 1, which gauge_pixel relies on when
    // it divides by them.
    const int x = static_cast<int>(std::lround(box.x)), y = static_cast<int>(std::lround(box.y));
    spots_.push_back({host::document_name(cockpit_, gauge), gauge.full_name, x, y,
                      std::max(1, static_cast<int>(std::lround(box.x + box.width)) - x),
                      std::max(1, static_cast<int>(std::lround(box.y + box.height)) - y), native.width, native.height});
  }
}

// Takes the document name or the full name, here with regard to case. The index holds only until
// the next gauge is added or removed.
std::size_t LivePanel::gauge_named(const std::string& name) const {
  for (std::size_t i = 0; i < spots_.size(); ++i)
    if (spots_[i].name == name || spots_[i].full_name == name) return i;
  throw BadRequest{404, "the panel has no gauge line '" + shown(name) + "'"};
}

host::PanelPlaces LivePanel::laid_out_places() const {
  try {
    return host::picture_of(cockpit_, 1).places();
  } catch (const host::HostError& e) {
    throw BadRequest{422, host::one_line(e.what())};
  }
}

// Callers bring the gauges, renderers and per-gauge lists into step before this call. regauge is
// for changes in the number of gauges; it runs under the lock and adjusts pictures_ to match the
// layout published with it.
void LivePanel::publish_layout(host::PanelPlaces places,
                               const std::function<void(std::vector<GaugePictures>&)>& regauge) {
  places_ = std::move(places);
  place_gauges();
  ++layout_version_;
  const std::string layout = build_layout();
  const Json status = summary();
  // The layout, the frames' header and the pictures by gauge change
  // together: a page never sees one gauge's picture under another's number.
  std::lock_guard lock(mutex_);
  layout_ = layout;
  status_ = status;
  if (regauge) regauge(pictures_);
}

Json LivePanel::edit_layout(const Json& body) {
  const LayoutRequest request = read_layout(body);
  // The body was checked before this point, so a malformed one is refused without troubling the
  // panel thread. The request is captured by copy for the work there.
  return on_panel_thread([this, request]() -> Json {
    if (request.edit == LayoutRequest::Edit::add) return add_gauge(request);
    const std::size_t index = gauge_named(request.gauge);
    if (request.edit == LayoutRequest::Edit::remove) return remove_gauge(index);
    panel::GaugeLine& line = cockpit_.gauges()[index].line;
    // The line is changed in place because the layout is computed from the cockpit's own lines;
    // this copy puts it back if the result cannot be laid out.
    const panel::GaugeLine before = line;
    if (request.x) line.x = *request.x;
    if (request.y) line.y = *request.y;
    if (request.own_size) {
      line.width.reset();
      line.height.reset();
    } else if (request.width) {
      line.width = request.width;
      line.height = request.height;  // none: the gauge's own proportions
    } else if (request.height) {
      // A height needs a width before it in the line. With a native size of 200x100, a request for
      // height 50 alone on a line without a size gives 200x50.
      if (!line.width) line.width = renderers_.at(cockpit_.gauges()[index].module)->native_size().width;
      line.height = request.height;
    }
    std::optional<host::PanelPlaces> places;
    try {
      places.emplace(laid_out_places());
    } catch (const BadRequest&) {
      line = before;
      throw;
    }
    edited_[index] = true;
    shown_[index].drawn = false;  // drawn again at its new size
    publish_layout(std::move(*places));
    const GaugeSpot& spot = spots_[index];
    return Json{{"gauge", spot.name}, {"box", {spot.x, spot.y, spot.width, spot.height}}};
  });
}

// All checks on the request come before the first change. The places are then tried within the
// cockpit's callback, so a layout that fails there leaves the lists kept beside the gauges
// untouched.
Json LivePanel::add_gauge(const LayoutRequest& request) {
  if (!panel::is_gauge_key(request.gauge))
    throw BadRequest{400, "'" + shown(request.gauge) + "' is not a gauge line's name: gaugeNN"};
  const auto& windows = cockpit_.file().windows;
  const auto window = std::find_if(windows.begin(), windows.end(), [&request](const panel::Window& each) {
    return same_name(each.section, request.window);
  });
  if (window == windows.end() || window->width == 0)
    throw BadRequest{404, "the panel has no window [" + shown(request.window) + "]"};
  for (const panel::GaugeLine& other : window->gauges)
    if (same_name(other.name, request.gauge))
      throw BadRequest{409, "[" + window->section + "] already has a line " + other.name};
  if (cockpit_.gauges().size() >= panel::MOST_GAUGE_LINES)
    throw BadRequest{409, "the panel has " + std::to_string(panel::MOST_GAUGE_LINES) +
                              " gauge lines, the most a panel file may have"};
  if (const std::string problem = panel::module_name_problem(request.module); !problem.empty())
    throw BadRequest{400, "the module name '" + shown(request.module) + "' " + problem};
  if (!cockpit_.module_path(request.module))
    throw BadRequest{404, "the gauges folder has no module '" + shown(request.module) + "'"};
  panel::GaugeLine line;
  line.name = request.gauge;
  line.module = request.module;
  line.gauge = request.module_gauge;
  // x and y can be dereferenced because read_layout refuses an addition that lacks either.
  line.x = *request.x;
  line.y = *request.y;
  line.width = request.width;
  line.height = request.height;
  // A line removed since the file was read or saved, added back as it was
  // (Undo of a Delete): it takes its old place among its window's gauges,
  // and the file keeps its text unless the box differs.
  const std::optional<panel::GaugeLine> removed = removed_line(window->section, line);
  std::optional<std::size_t> place;
  if (removed) {
    line.line = removed->line;
    // After the window's lines that stand before it in the file (lines
    // added since stand after them all).
    place = static_cast<std::size_t>(
        std::count_if(cockpit_.gauges().begin(), cockpit_.gauges().end(), [&](const panel::PlacedGauge& other) {
          return other.window == window->section && other.line.line > 0 && other.line.line < removed->line;
        }));
  }
  std::size_t index = 0;
  std::optional<host::PanelPlaces> places;
  try {
    index = cockpit_.add_gauge(window->section, line, place, [&](panel::PlacedGauge& placed) {
      // A height alone: the line gives a width before it, the gauge's own.
      if (placed.line.height && !placed.line.width)
        placed.line.width = host::Renderer(*placed.module).native_size().width;
      places.emplace(laid_out_places());
    });
  } catch (const host::HostError& e) {
    throw BadRequest{422, host::one_line(e.what())};
  }
  panel::PlacedGauge& gauge = cockpit_.gauges()[index];
  auto& renderer = renderers_[gauge.module];
  if (!renderer) renderer = std::make_unique<host::Renderer>(*gauge.module);
  const auto at = [index](auto& each) { return each.begin() + static_cast<std::ptrdiff_t>(index); };
  if (removed) removed_lines_.erase(removed->line);
  // A line put back unchanged is not marked, so its text in the file stays. A new line needs no
  // mark either: its line number of 0 makes save() add it.
  edited_.insert(at(edited_), removed && !same_text(gauge.line, *removed));
  shown_.insert(at(shown_), Shown{});
  sent_seen_.insert(at(sent_seen_), 0);
  // Gauges from the index on have moved up by one: with gauge 3 held and one inserted at 2, the
  // held one is now 4.
  if (held_ && held_->gauge >= index) ++held_->gauge;
  publish_layout(std::move(*places),
                 [&](std::vector<GaugePictures>& pictures) { pictures.insert(at(pictures), GaugePictures{}); });
  const GaugeSpot& spot = spots_[index];
  return Json{{"gauge", spot.name}, {"box", {spot.x, spot.y, spot.width, spot.height}}};
}

// Looks in file_text_ and not in the file on disk, because removed_lines_ counts lines in that
// text. The box is not compared, so a line returning elsewhere still matches; if the text does not
// parse, the line is treated as new.
std::optional<panel::GaugeLine> LivePanel::removed_line(const std::string& section,
                                                        const panel::GaugeLine& added) const {
  if (removed_lines_.empty()) return std::nullopt;
  panel::PanelFile read;
  try {
    read = panel::parse_panel_text(file_text_, cockpit_.file().path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  for (const panel::Window& window : read.windows)
    if (window.section == section)
      for (const panel::GaugeLine& line : window.gauges)
        if (removed_lines_.contains(line.line) && same_name(line.name, added.name) &&
            same_name(line.module, added.module) && same_name(line.gauge, added.gauge))
          return line;
  return std::nullopt;
}

Json LivePanel::remove_gauge(std::size_t index) {
  if (cockpit_.gauges().size() == 1)
    throw BadRequest{409, spots_[index].name + " is the panel's only gauge: a panel file holds one at least"};
  // Copied now, as publish_layout rebuilds spots_ before the answer is made.
  const std::string name = spots_[index].name;
  if (held_ && held_->gauge == index) let_go_held();
  if (const int line = cockpit_.gauges()[index].line.line; line > 0) removed_lines_.insert(line);
  take_sent_events();
  cockpit_.remove_gauge(index);
  const auto at = [index](auto& each) { return each.begin() + static_cast<std::ptrdiff_t>(index); };
  edited_.erase(at(edited_));
  shown_.erase(at(shown_));
  sent_seen_.erase(at(sent_seen_));
  if (held_ && held_->gauge > index) --held_->gauge;
  publish_layout(host::picture_of(cockpit_, 1).places(),
                 [&](std::vector<GaugePictures>& pictures) { pictures.erase(at(pictures)); });
  return Json{{"gauge", name}, {"removed", true}};
}

// Must run while held_->gauge still points at the held gauge, so callers use it before they
// replace or remove gauges. Without a held gauge it does nothing.
void LivePanel::let_go_held() {
  if (!held_) return;
  cockpit_.act(cockpit_.gauges()[held_->gauge], [](host::GaugeInstance& instance) { instance.release(); });
  held_.reset();
}

Json LivePanel::save() {
  return on_panel_thread([this]() -> Json {
    panel::GaugeLineEdits edits;
    for (std::size_t i = 0; i < cockpit_.gauges().size(); ++i) {
      const panel::PlacedGauge& gauge = cockpit_.gauges()[i];
      if (gauge.line.line == 0)
        edits.added.push_back({gauge.window, &gauge.line});
      else if (edited_[i])
        edits.rewritten[gauge.line.line] = &gauge.line;
    }
    edits.removed = removed_lines_;
    const std::string text = panel::edit_gauge_lines(file_text_, edits);
    const std::string& path = cockpit_.file().path;
    try {
      host::write_output_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    } catch (const std::exception& e) {
      throw BadRequest{500, std::string("the panel file cannot be written: ") + host::failure_text(e)};
    }
    // The marks are cleared only after the write succeeded; when it fails, the edits are still
    // pending and the next save tries them again.
    file_text_ = text;
    edited_.assign(edited_.size(), false);
    removed_lines_.clear();
    // The file as saved is the panel as it runs: nothing to lay out again.
    if (const auto seen = seen_now(path)) panel_file_seen_ = *seen;
    // The lines as the file now numbers them, for the next save and the documents.
    const panel::PanelFile saved = panel::parse_panel_text(text, path);
    for (panel::PlacedGauge& gauge : cockpit_.gauges())
      for (const panel::Window& window : saved.windows)
        if (window.section == gauge.window)
          for (const panel::GaugeLine& line : window.gauges)
            if (same_name(line.name, gauge.line.name)) gauge.line.line = line.line;
    return Json{{"saved", path}, {"lines", edits.rewritten.size() + edits.removed.size() + edits.added.size()}};
  });
}

Json LivePanel::modules() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(gauges_dir_, error)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() == ".gau" && entry.is_regular_file(error)) names.push_back(path.stem().string());
  }
  if (error) throw BadRequest{500, "the gauges folder cannot be read: " + error.message()};
  // A directory is walked in no particular order, so the names are sorted to give the same answer
  // each time.
  std::sort(names.begin(), names.end());
  return Json{{"modules", names}};
}

}  // namespace serve
