/*
 * Runs a panel of gauge modules against the aircraft model. Each cycle moves the aircraft on,
 * applies what the script has due, copies the aircraft's tokens to the panel, then updates the
 * gauges in order; the key events a gauge sends go back into the aircraft before the next gauge
 * runs. Modules are shared by the gauge lines that name them and must outlive those gauges'
 * instances, so every change of layout or module kills and destroys instances first. Mouse actions
 * go to one gauge and then let simulated time pass.
 */
#include "cockpit.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "host_error.h"
#include "module_check.h"

namespace panel {

namespace {

using host::HostError;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The module's file in the folder; names match without regard to case, as
// the simulator's own file system has it.
std::optional<std::filesystem::path> module_file(const std::filesystem::path& dir, const std::string& module) {
  // The exact spelling is tried first, so it wins where the folder holds files that differ only in
  // case.
  const std::filesystem::path exact = dir / (module + ".gau");
  std::error_code error;
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  const std::string wanted = lower(module + ".gau");
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (lower(entry.path().filename().string()) == wanted) return entry.path();
  return std::nullopt;
}

// The file with its links followed, where that lies in the folder itself.
std::optional<std::filesystem::path> resolved_inside(const std::filesystem::path& file,
                                                     const std::filesystem::path& dir) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(file, error);
  if (error) return std::nullopt;
  const auto folder = std::filesystem::canonical(dir, error);
  // The parent must be the folder itself: a link to another file in it passes, one into a
  // subfolder or elsewhere does not.
  if (error || resolved.parent_path() != folder) return std::nullopt;
  return resolved;
}

// Being noreturn, it lets callers use the module after their catch block without a null check.
[[noreturn]] void refuse(const GaugeLine& line, const std::string& what) {
  throw HostError("line " + std::to_string(line.line) + ": " + line.name + ": " + what);
}

}  // namespace

Cockpit::Cockpit(const PanelFile& file, const std::string& gauge_dir, std::optional<FlightScript> script,
                 bool private_copies)
    : file_(file), script_(std::move(script)), gauge_dir_(gauge_dir), private_copies_(private_copies) {
  std::error_code error;
  if (!std::filesystem::is_directory(gauge_dir, error)) throw HostError("the gauges folder " + gauge_dir + " is not there");
  if (script_) {
    // A held key fires once per repeat period, 3 / 18 s: an event at 2 s with three firings is due
    // at 2, 2.167 and 2.333 s.
    const double period = static_cast<double>(model::REPEAT_CYCLES) / model::PANEL_RATE;
    for (const ScriptEvent& event : script_->events)
      for (long i = 0; i < firings_of(event); ++i)
        script_firings_.push_back({event.time + static_cast<double>(i) * period, event.event, event.value});
    // cycle walks this list with one index, so it must be in time order; the stable sort keeps the
    // script's order among events due at the same moment.
    std::stable_sort(script_firings_.begin(), script_firings_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  }
  // The panel reads 0 for a token never set, so the aircraft's values must be there before the
  // first gauge is installed.
  copy_tokens();
  for (const Window& window : file_.windows)
    for (const GaugeLine& line : window.gauges) {
      host::GaugeModule* module = nullptr;
      try {
        module = &module_for(line);
      } catch (const HostError& e) {
        refuse(line, e.what());
      }
      gauges_.push_back({line, window.section, window.section + "." + line.name, module, nullptr, {}});
      install(gauges_.back());
    }
}

std::optional<std::string> Cockpit::module_path(const std::string& module) const {
  const auto path = module_file(gauge_dir_, module);
  if (!path) return std::nullopt;
  const auto resolved = resolved_inside(*path, gauge_dir_);
  if (!resolved) return std::nullopt;
  return resolved->string();
}

host::GaugeModule& Cockpit::module_for(const GaugeLine& line) {
  // The lookup adds an empty entry when the module is new, so each failure below must erase it;
  // left behind, it would make lay_out take the module for a running one.
  auto& module = modules_[lower(line.module)];
  const bool loaded_here = !module;
  if (!module) {
    const auto path = module_file(gauge_dir_, line.module);
    if (!path) {
      modules_.erase(lower(line.module));
      throw HostError("module '" + line.module + "' is not in " + gauge_dir_);
    }
    const auto resolved = resolved_inside(*path, gauge_dir_);
    if (!resolved) {
      modules_.erase(lower(line.module));
      throw HostError(path->filename().string() + " leads out of the gauges folder " + gauge_dir_);
    }
    try {
      module = load_module(*resolved);
    } catch (const std::exception& e) {
      modules_.erase(lower(line.module));
      throw HostError(path->filename().string() + ": " + host::failure_text(e));
    }
    module_files_[lower(line.module)] = *resolved;
  }
  if (lower(module->name()) != lower(line.gauge)) {
    // Copied before the erase below, which destroys the module that has the name.
    const std::string held = module->name();
    // Only a module loaded by this call is dropped; one that was there before may be in use by
    // other gauges.
    if (loaded_here) {
      modules_.erase(lower(line.module));
      module_files_.erase(lower(line.module));
    }
    throw HostError(line.module + ".gau holds the gauge '" + held + "', not '" + line.gauge + "'");
  }
  return *module;
}

std::unique_ptr<host::GaugeModule> Cockpit::load_module(const std::filesystem::path& path) {
  if (!private_copies_) return std::make_unique<host::GaugeModule>(path.string(), panel_);
  // A copy of its own under a name never loaded before, gone from the disk
  // once loaded: the loader keeps what it mapped, the file in the folder is
  // free to be rebuilt, and a new build of it is not taken for the old one
  // the loader already holds under its name.
  static std::atomic<int> copies{0};
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() /
      ("gauge-host-" + std::to_string(::getpid()) + "-" + std::to_string(++copies) + "-" + path.filename().string());
  std::error_code error;
  if (!std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error))
    throw HostError("cannot be read: " + error.message());
  // Deletes the copy on the way out, after the load and also when the load throws.
  struct Removed {
    std::filesystem::path path;
    ~Removed() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } removed{copy};
  return std::make_unique<host::GaugeModule>(copy.string(), panel_);
}

// Loads a second instance of the module from the file first resolved for it and checks it, leaving
// the running one in place; replace_module does the swap. `module` is the lower-case key.
std::unique_ptr<host::GaugeModule> Cockpit::load_again(const std::string& module) {
  const auto file = module_files_.find(module);
  if (file == module_files_.end()) throw HostError("the panel has no module '" + module + "'");
  std::error_code error;
  if (!std::filesystem::is_regular_file(file->second, error)) throw HostError("no such module file");
  std::unique_ptr<host::GaugeModule> fresh = load_module(file->second);
  // What the panel's own use needs of it: the declarations a gauge on a
  // panel misbehaves without, and the gauge its lines name.
  for (const host::CheckFinding& finding : host::check_module(*fresh, file->second.stem().string(), {}))
    if (finding.severity == host::CheckFinding::error)
      throw HostError((finding.where.empty() ? "" : finding.where + ": ") + finding.problem);
  for (const PlacedGauge& gauge : gauges_)
    if (gauge.module == modules_.at(module).get() && lower(fresh->name()) != lower(gauge.line.gauge))
      throw HostError("it now holds the gauge '" + fresh->name() + "', not '" + gauge.line.gauge + "' of line " +
                      std::to_string(gauge.line.line));
  return fresh;
}

// During before_install the gauges already point at the replacement while their old instances
// still live, so a throw there only needs the pointers set back.
void Cockpit::replace_module(const std::string& module, std::unique_ptr<host::GaugeModule> replacement,
                             const std::function<void()>& before_install) {
  std::unique_ptr<host::GaugeModule>& running = modules_.at(module);
  std::vector<PlacedGauge*> placed;
  for (PlacedGauge& gauge : gauges_)
    if (gauge.module == running.get()) placed.push_back(&gauge);
  if (before_install) {
    for (PlacedGauge* gauge : placed) gauge->module = replacement.get();
    try {
      before_install();
    } catch (...) {
      for (PlacedGauge* gauge : placed) gauge->module = running.get();
      throw;
    }
  }
  for (PlacedGauge* gauge : placed) {
    gauge->instance->kill();
    take_key_events(gauge, model::Sender::update_pass);
    // Instances go before the assignment below, which destroys the old module they were made from.
    gauge->instance.reset();
  }
  running = std::move(replacement);
  for (PlacedGauge* gauge : placed) {
    gauge->module = running.get();
    install(*gauge);
  }
}

void Cockpit::lay_out(const PanelFile& file, const std::function<void()>& before_install) {
  // Every line's module is had before anything changes: those the panel
  // runs are kept, the others loaded; a line that fails unloads what was
  // loaded for the new lines, the panel as it was.
  std::vector<PlacedGauge> placed;
  std::set<std::string> loaded;
  const auto unload_new = [this, &loaded] {
    for (const std::string& name : loaded) {
      modules_.erase(name);
      module_files_.erase(name);
    }
  };
  for (const Window& window : file.windows)
    for (const GaugeLine& line : window.gauges) {
      // Asked before module_for, which adds the entry. A second line naming the same new module
      // finds it running, but the first has already put it in `loaded`.
      const bool running = modules_.contains(lower(line.module));
      host::GaugeModule* module = nullptr;
      try {
        module = &module_for(line);
      } catch (const HostError& e) {
        unload_new();
        refuse(line, e.what());
      }
      if (!running) loaded.insert(lower(line.module));
      placed.push_back({line, window.section, window.section + "." + line.name, module, nullptr, {}});
    }
  // before_install sees the new file and gauges, not yet installed. The old gauges stay alive in
  // old_gauges until it returns, so a throw can put them back without installing them again.
  PanelFile old_file = std::exchange(file_, file);
  std::vector<PlacedGauge> old_gauges = std::exchange(gauges_, std::move(placed));
  if (before_install) try {
      before_install();
    } catch (...) {
      file_ = std::move(old_file);
      gauges_ = std::move(old_gauges);
      unload_new();
      throw;
    }
  for (PlacedGauge& gauge : old_gauges) {
    gauge.instance->kill();
    take_key_events(&gauge, model::Sender::update_pass);
  }
  // Their instances must be gone before the modules under them are unloaded.
  old_gauges.clear();
  // The modules no line names any more are unloaded.
  std::erase_if(modules_, [this](const auto& entry) {
    const bool used = std::any_of(gauges_.begin(), gauges_.end(),
                                  [&entry](const PlacedGauge& gauge) { return gauge.module == entry.second.get(); });
    if (!used) module_files_.erase(entry.first);
    return !used;
  });
  for (PlacedGauge& gauge : gauges_) install(gauge);
}

// The new instance's events are taken at once, so they are recorded under this gauge and reach the
// aircraft before the next one is installed.
void Cockpit::install(PlacedGauge& gauge) {
  gauge.instance = std::make_unique<host::GaugeInstance>(*gauge.module);
  take_key_events(&gauge, model::Sender::update_pass);
}

std::size_t Cockpit::add_gauge(const std::string& section, const GaugeLine& line, std::optional<std::size_t> place,
                               const std::function<void(PlacedGauge&)>& before_install) {
  const auto window = std::find_if(file_.windows.begin(), file_.windows.end(),
                                   [&section](const Window& each) { return lower(each.section) == lower(section); });
  if (window == file_.windows.end()) throw HostError("the panel has no window [" + section + "]");
  if (window->width == 0) throw HostError("[" + window->section + "] has no size_mm to place a gauge in");
  for (const GaugeLine& other : window->gauges)
    if (lower(other.name) == lower(line.name))
      throw HostError("[" + window->section + "] already has a line " + other.name);
  host::GaugeModule& module = module_for(line);
  // The gauges stand window by window in the file's order, each window's
  // in its lines' order.
  const std::size_t in_window = std::min(place.value_or(window->gauges.size()), window->gauges.size());
  // Gauges of earlier windows come first: with three in the first window, place 1 in the second
  // gives index 4. remove_gauge takes the same index.
  std::size_t index = in_window;
  for (auto each = file_.windows.begin(); each != window; ++each) index += each->gauges.size();
  const auto placed = gauges_.insert(gauges_.begin() + static_cast<std::ptrdiff_t>(index),
                                     {line, window->section, window->section + "." + line.name, &module, nullptr, {}});
  const auto window_line = window->gauges.insert(window->gauges.begin() + static_cast<std::ptrdiff_t>(in_window), line);
  try {
    if (before_install) before_install(*placed);
    install(*placed);
  } catch (...) {
    // An instance exists here only when it was made and taking its events then failed.
    if (placed->instance) placed->instance->kill();
    gauges_.erase(placed);
    window->gauges.erase(window_line);
    throw;
  }
  return index;
}

// The line leaves the file's window before the gauge is erased, because the comparison reads the
// gauge's own line. The module stays loaded for a later line to use.
void Cockpit::remove_gauge(std::size_t index) {
  PlacedGauge& gauge = gauges_.at(index);
  gauge.instance->kill();
  take_key_events(&gauge, model::Sender::update_pass);
  for (Window& window : file_.windows)
    if (window.section == gauge.window)
      std::erase_if(window.gauges,
                    [&gauge](const GaugeLine& line) { return lower(line.name) == lower(gauge.line.name); });
  gauges_.erase(gauges_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Explicit order: instances are killed and destroyed before their modules, and the modules before
// the panel they were loaded against.
Cockpit::~Cockpit() {
  for (PlacedGauge& gauge : gauges_) gauge.instance->kill();
  gauges_.clear();
  modules_.clear();
}

// Gauges read the panel's tokens, not the aircraft's, so a change to the aircraft stays unseen
// until this runs.
void Cockpit::copy_tokens() {
  for (const auto& [token, value] : aircraft_.tokens()) panel_.set_token(token, value);
}

void Cockpit::take_key_events(PlacedGauge* sender, model::Sender source) {
  // A module that handed the panel a record or name outside itself stops
  // the run: what it asked for was refused, and the panel would show a
  // gauge that does not work as if it did.
  if (!panel_.refused_call().empty()) {
    if (sender) refuse(sender->line, panel_.refused_call());
    throw HostError(panel_.refused_call());
  }
  const auto& events = panel_.key_events();
  bool any = false;
  for (; events_taken_ < events.size(); ++events_taken_) {
    const host::KeyEvent event = events[events_taken_];
    if (sender) sender->sent.push_back(event);
    aircraft_.apply_event(event.event, event.value, source);
    any = true;
  }
  panel_.forget_key_events();
  events_taken_ = 0;
  // Lets gauges later in the same cycle see what this one's events changed.
  if (any) copy_tokens();
}

void Cockpit::cycle() {
  // The first cycle runs at time 0 and cycle n at n / 18 s. Taking the time from the count keeps
  // rounding errors from adding up.
  if (cycles_ > 0) aircraft_.advance_to(static_cast<double>(cycles_) / model::PANEL_RATE);
  ++cycles_;
  const double now = aircraft_.time();
  // A token follows its keyframes while they last; after the last one the
  // aircraft has it back.
  if (script_)
    for (const auto& [token, track] : script_->tracks) {
      if (held_by_hand_.contains(token)) continue;
      // The token is still held at the last keyframe's own moment and released on the first cycle
      // after it. The small margin absorbs rounding in times worked out as fractions of a second.
      const bool after_last = now > track.back().time + 1e-9;
      if (const auto value = script_->value_at(token, now); value && !after_last)
        aircraft_.hold(token, *value);
      else if (after_last && aircraft_.held(token))
        aircraft_.release(token);
    }
  if (script_)
    for (; next_setting_ < script_->settings.size() && script_->settings[next_setting_].time <= now + 1e-9; ++next_setting_)
      aircraft_.set(script_->settings[next_setting_].token, script_->settings[next_setting_].value);
  // An event fires on the first cycle at or after its time: one due at 0.1 s waits for cycle 2, at
  // 0.111 s. The sender defaults to the pilot, so mode buttons toggle.
  for (; next_firing_ < script_firings_.size() && script_firings_[next_firing_].time <= now + 1e-9; ++next_firing_)
    aircraft_.apply_event(script_firings_[next_firing_].event, script_firings_[next_firing_].value);
  copy_tokens();
  for (PlacedGauge& gauge : gauges_) {
    gauge.instance->cycle();
    take_key_events(&gauge, model::Sender::update_pass);
  }
}

// Updates the gauges without moving time or the cycle count, so a later run_until or seek is not
// shifted.
void Cockpit::refresh() {
  copy_tokens();
  for (PlacedGauge& gauge : gauges_) {
    gauge.instance->cycle();
    take_key_events(&gauge, model::Sender::update_pass);
  }
}

void Cockpit::run_until(double seconds) {
  // The cycle at the target is included: from a fresh start, 1 s runs cycles 0 to 18, nineteen in
  // all. A target already passed runs none.
  const long last = std::lround(seconds * model::PANEL_RATE);
  while (cycles_ <= last) cycle();
}

void Cockpit::restart() {
  for (PlacedGauge& gauge : gauges_) gauge.instance->kill();
  // Events sent on being killed go to the old aircraft; taken after the next line, they would act
  // on the new one.
  take_key_events(nullptr, model::Sender::update_pass);
  aircraft_ = model::AircraftModel();
  held_by_hand_.clear();
  next_firing_ = next_setting_ = 0;
  cycles_ = 0;
  copy_tokens();
  for (PlacedGauge& gauge : gauges_) install(gauge);
}

void Cockpit::seek(double seconds) {
  // The last cycle run is cycles_ - 1. At 1 s that is 18, so seeking 0.5 s (cycle 9) restarts and
  // runs forward again. Only the script is replayed; clicks and values set by hand are lost.
  if (std::lround(seconds * model::PANEL_RATE) < cycles_ - 1) restart();
  run_until(seconds);
}

// A full name match wins at once; a bare line name serves only when a single window has it.
PlacedGauge& Cockpit::gauge(const std::string& name) {
  PlacedGauge* short_match = nullptr;
  int short_matches = 0;
  for (PlacedGauge& gauge : gauges_) {
    if (lower(gauge.full_name) == lower(name)) return gauge;
    if (lower(gauge.line.name) == lower(name)) {
      short_match = &gauge;
      ++short_matches;
    }
  }
  if (short_matches == 1) return *short_match;
  if (short_matches > 1) throw HostError("'" + name + "' is a gauge line of several windows: name it as WindowNN." + name);
  throw HostError("the panel has no gauge line '" + name + "'");
}

void Cockpit::repeat_period() {
  for (int i = 0; i < model::REPEAT_CYCLES; ++i) cycle();
}

void Cockpit::click(PlacedGauge& gauge, int x, int y) {
  gauge.instance->click(x, y);
  // Taken before any cycle runs; otherwise the first gauge updated would be recorded as their
  // sender, and they would count as its update pass.
  take_key_events(&gauge);
  repeat_period();
}

// Repeats are sent one by one with cycles between them, so the gauge sees its tokens change while
// held: two repeats take three periods, 9 cycles or half a second.
void Cockpit::hold(PlacedGauge& gauge, int x, int y, int repeats) {
  gauge.instance->hold(x, y, 0);
  take_key_events(&gauge);
  for (int i = 0; i < repeats; ++i) {
    repeat_period();
    gauge.instance->repeat(x, y);
    take_key_events(&gauge);
  }
  repeat_period();
}

void Cockpit::drag(PlacedGauge& gauge, int x, int y) {
  gauge.instance->drag(x, y);
  take_key_events(&gauge);
  repeat_period();
}

void Cockpit::press(PlacedGauge& gauge, int x, int y) {
  gauge.instance->press(x, y);
  take_key_events(&gauge);
  repeat_period();
}

void Cockpit::move(PlacedGauge& gauge, int x, int y) {
  gauge.instance->move(x, y);
  take_key_events(&gauge);
  repeat_period();
}

void Cockpit::release(PlacedGauge& gauge) {
  gauge.instance->release();
  repeat_period();
}

void Cockpit::set_token(ID token, double value) {
  aircraft_.set(token, value);
  copy_tokens();
}

void Cockpit::hold_token(ID token, double value) {
  // Makes cycle skip this token's script track, which would otherwise overwrite the value or
  // release it after the last keyframe.
  held_by_hand_.insert(token);
  aircraft_.hold(token, value);
  copy_tokens();
}

// A script track still running takes the token back on the next cycle.
void Cockpit::release_token(ID token) {
  held_by_hand_.erase(token);
  aircraft_.release(token);
}

}  // namespace panel
