// A run on one module: its steps, known in full before anything is done,
// carried out on a panel of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instance.h"
#include "module.h"
#include "panel.h"

namespace host {

struct Step {
  enum Kind {
    set,              // --set TOKEN=VALUE
    update,           // --update [N]: N host cycles of the instance acted on
    update_all,       // --update all: one host cycle of every instance, in order
    pass,             // --pass: an update pass without its pre-update
    service,          // --service CODE: one raw service code
    click,            // --click X,Y
    hold,             // --hold X,Y,N
    drag,             // --drag X,Y
    press,            // --press X,Y
    move,             // --move X,Y
    release,          // --release
    kill,             // --kill: pre-kill of every instance
    install,          // --install: a new instance of the loaded module
    select_instance,  // --instance K
  } kind;
  ID token = 0;
  double value = 0;
  int x = 0, y = 0, count = 1;
  std::string gauge = {};  // a whole panel's mouse step: the gauge it is aimed at, by its line name
};

struct SessionOptions {
  std::vector<Step> steps;
  int instances = 1;
  std::optional<std::string> sound_library;
  bool sound_holder = false;
  bool no_cycle = false;  // no implicit cycle before the document
};

// The log of the sound library's calls, made for one session: the tests'
// stand-in appends a line for each of its calls, its loading and its
// unloading to the file named by platform::SOUND_LOG_VARIABLE. The file is
// the session's own, in the temporary folder; its lines are handed to the
// panel as the gauge runs, in their place among the gauge's service calls.
// At the end the variable goes first, so that the library's unloading at the
// process's exit writes nowhere, and then the file.
class SoundLog {
 public:
  // Makes the file and names it to the library, in place of any file the
  // process was given; without a file the session runs all the same, with no
  // sound calls shown.
  explicit SoundLog(Panel& panel);
  // From here on, hands the panel what the library logs.
  void watch();
  ~SoundLog();
  SoundLog(const SoundLog&) = delete;
  SoundLog& operator=(const SoundLog&) = delete;

 private:
  // Hands the panel the whole lines appended since the last look.
  void take();

  Panel& panel_;
  std::string path_;
  std::uintmax_t read_ = 0;
};

class Session {
 public:
  // Points "GaugeSound" at the chosen library, takes the holder's reference,
  // loads the module and installs the instances.
  Session(const std::string& module_path, const SessionOptions& options);
  ~Session();

  // Carries out the steps; then, unless a step ran an update pass or the
  // options say otherwise, one host cycle of the instance acted on.
  void run_steps();

  // What the steps asked for that can show nowhere: a mouse step outside
  // the gauge, a token set that nothing of the gauge reads. Known once the
  // steps have run; the run goes on all the same.
  const std::vector<std::string>& warnings() const { return warnings_; }

  Panel& panel() { return panel_; }
  GaugeModule& module() { return *module_; }
  GaugeInstance& instance() { return *instances_[current_]; }
  const std::vector<std::unique_ptr<GaugeInstance>>& instances() const { return instances_; }

 private:
  // Refuses the run once the gauge has passed the panel's services memory
  // outside the module, or sent more key events than the panel keeps.
  void check_panel() const;
  // The warnings for the steps, once they have run.
  void note_what_shows_nowhere();

  SessionOptions options_;
  Panel panel_;
  void* sound_holder_ = nullptr;
  std::unique_ptr<SoundLog> sound_log_;  // with a sound library chosen
  std::unique_ptr<GaugeModule> module_;
  std::vector<std::unique_ptr<GaugeInstance>> instances_;
  std::size_t current_ = 0;
  std::vector<std::string> warnings_;
};

}  // namespace host
