// A whole panel at work: every gauge line of a panel file installed from
// the gauges folder, the aircraft model behind them, a scripted flight, and
// the simulated clock that moves them all in host cycles at the panel rate.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aircraft_model.h"
#include "flight_script.h"
#include "instance.h"
#include "module.h"
#include "panel.h"
#include "panel_file.h"

namespace panel {

struct PlacedGauge {
  GaugeLine line;
  std::string window;     // the section it sits in
  std::string full_name;  // "Window00.gauge03"
  host::GaugeModule* module = nullptr;
  std::unique_ptr<host::GaugeInstance> instance;
  std::vector<host::KeyEvent> sent;  // the key events it sent, in order
};

class Cockpit {
 public:
  // Loads each gauge line's module from `gauge_dir` and installs its gauge;
  // throws host::HostError "line N: ..." for a line that names a module or
  // gauge the folder does not hold.
  // With `private_copies`, each module is loaded from a copy of its file
  // made for this process alone, so that the file can be rebuilt or
  // replaced in the folder while the panel runs its old module.
  Cockpit(const PanelFile& file, const std::string& gauge_dir, std::optional<FlightScript> script = std::nullopt,
          bool private_copies = false);
  ~Cockpit();
  Cockpit(const Cockpit&) = delete;
  Cockpit& operator=(const Cockpit&) = delete;

  // One host cycle at the panel's present moment: the script's tokens and
  // events for that moment, then every gauge in line order; the key events
  // they send act on the model at once. Each later cycle is 1/18 s on.
  void cycle();
  // A host cycle with the aircraft's clock stopped, as a paused simulator
  // still runs its panel: the gauges see the present moment again.
  void refresh();
  // Cycles until the moment `seconds` has had its cycle.
  void run_until(double seconds);
  // Back to the moment 0 before its cycle: the aircraft at rest, the script
  // from its start, no token held, every gauge installed anew (as after a
  // pre-kill, its module staying loaded).
  void restart();
  // The flight's clock to the moment `seconds`: on from here, or from a
  // restart for a moment already past.
  void seek(double seconds);
  double time() const { return aircraft_.time(); }
  long cycles() const { return cycles_; }

  // The gauge of that line name: "gauge03" where one window has it, or
  // "Window01.gauge03"; throws host::HostError naming it otherwise.
  PlacedGauge& gauge(const std::string& name);

  // Mouse actions on a gauge, in its own pixels. Each is followed by one
  // repeat period of host cycles, so that the panel shows what it did; a
  // hold repeats once a repeat period, the panel running in between.
  void click(PlacedGauge& gauge, int x, int y);
  void hold(PlacedGauge& gauge, int x, int y, int repeats);
  void drag(PlacedGauge& gauge, int x, int y);
  void press(PlacedGauge& gauge, int x, int y);
  void move(PlacedGauge& gauge, int x, int y);
  void release(PlacedGauge& gauge);

  // A mouse action on the gauge's instance at once, with no cycles after it,
  // for a host that runs the cycles itself in real time; the key events it
  // sends act on the model and are the gauge's.
  template <typename Action>
  void act(PlacedGauge& gauge, Action&& action) {
    action(*gauge.instance);
    take_key_events(&gauge, model::Sender::pilot);
  }

  // Sets the token once; the aircraft moves it on from there.
  void set_token(ID token, double value);
  // Holds the token at the value against the aircraft's own workings, and
  // the script's keyframes, until it is released.
  void hold_token(ID token, double value);
  void release_token(ID token);

  // The module's file in the gauges folder (names match without regard to
  // case), or none when the folder lacks it or it leads out of the folder.
  std::optional<std::string> module_path(const std::string& module) const;
  // A gauge line added among the window's gauges and installed, the rest
  // running on: at `place` among them (the lines before it in the window),
  // or none: after the last; its module loaded when no gauge uses it yet. Throws
  // host::HostError, the panel unchanged, when the window is not the
  // panel's, the line's name is taken in it, or the module cannot be had.
  // `before_install` sees the gauge placed among the others, not yet
  // installed, and may refuse it by throwing. The gauge's index among gauges().
  std::size_t add_gauge(const std::string& section, const GaugeLine& line, std::optional<std::size_t> place,
                        const std::function<void(PlacedGauge&)>& before_install = {});
  // The gauge gets its pre-kill and leaves the panel; the rest run on.
  void remove_gauge(std::size_t index);

  // The module files of the panel's gauges in the folder, by their names in
  // lower case.
  const std::map<std::string, std::filesystem::path>& module_files() const { return module_files_; }
  // The running module of that name (lower case), or null.
  const host::GaugeModule* module(const std::string& name) const {
    const auto found = modules_.find(name);
    return found == modules_.end() ? nullptr : found->second.get();
  }
  // The module of that name (lower case) loaded anew from its file and
  // checked as the host checks a module (its declarations' errors too),
  // ready to replace the running one; throws host::HostError saying why
  // not. The panel is not changed.
  std::unique_ptr<host::GaugeModule> load_again(const std::string& module);
  // Every gauge of that module gets its pre-kill, the module is unloaded and
  // `replacement` installed at the same lines, the aircraft going on.
  // `before_install` sees those gauges with the replacement, their old
  // instances still running, and may refuse it by throwing: the panel as it was.
  void replace_module(const std::string& module, std::unique_ptr<host::GaugeModule> replacement,
                      const std::function<void()>& before_install = {});
  // The gauges laid out again from `file`: every gauge gets its pre-kill and
  // is installed anew at its line, modules no line names any more unloaded
  // and new ones loaded; the aircraft, its clock and the held tokens go on.
  // Throws as the constructor does, the panel unchanged, when a line cannot
  // be had; `before_install` sees the new gauges placed, not yet installed,
  // and may refuse them by throwing, the panel as it was.
  void lay_out(const PanelFile& file, const std::function<void()>& before_install = {});

  std::vector<PlacedGauge>& gauges() { return gauges_; }
  const std::vector<PlacedGauge>& gauges() const { return gauges_; }
  const model::AircraftModel& aircraft() const { return aircraft_; }
  host::Panel& panel() { return panel_; }
  const PanelFile& file() const { return file_; }
  const std::optional<FlightScript>& script() const { return script_; }
  bool held_by_hand(ID token) const { return held_by_hand_.contains(token); }

 private:
  // The key events sent since the last call act on the aircraft, as the
  // pilot's (a mouse action) or as a gauge's update pass sent them.
  void take_key_events(PlacedGauge* sender, model::Sender source = model::Sender::pilot);
  // The module of the line, loaded when no gauge uses it yet; throws
  // host::HostError saying why it cannot be had.
  host::GaugeModule& module_for(const GaugeLine& line);
  std::unique_ptr<host::GaugeModule> load_module(const std::filesystem::path& path);
  void install(PlacedGauge& gauge);
  void copy_tokens();
  void repeat_period();

  PanelFile file_;
  host::Panel panel_;
  model::AircraftModel aircraft_;
  std::optional<FlightScript> script_;
  std::vector<ScriptEvent> script_firings_;  // every single firing, in time order
  std::size_t next_firing_ = 0;
  std::size_t next_setting_ = 0;
  std::string gauge_dir_;
  bool private_copies_ = false;
  std::map<std::string, std::unique_ptr<host::GaugeModule>> modules_;
  std::map<std::string, std::filesystem::path> module_files_;  // as modules_, the files they were loaded from
  std::vector<PlacedGauge> gauges_;
  std::set<ID> held_by_hand_;  // held by hold_token until released, whatever the script says
  std::size_t events_taken_ = 0;
  long cycles_ = 0;
};

}  // namespace panel
