// A run of gauge-host on one module: the steps of its command line, parsed
// in full before anything is done, then carried out on a panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instance.h"
#include "module.h"
#include "panel.h"

namespace host {

struct Step {
  enum Kind { set, update, click, hold, drag, kill, select_instance } kind;
  ID token = 0;
  double value = 0;
  int x = 0, y = 0, count = 1;
};

struct SessionOptions {
  std::vector<Step> steps;
  int instances = 1;
  std::optional<std::string> sound_library;
  bool sound_holder = false;
};

// Parses the probe's steps; throws HostError naming the bad argument. Arguments
// that are not steps are handed to `other` (which returns how many it took,
// 0 if it does not know them).
SessionOptions parse_steps(const std::vector<std::string>& args,
                           const std::function<int(const std::vector<std::string>&, std::size_t)>& other = {});

class Session {
 public:
  // Points "GaugeSound" at the chosen library, takes the holder's reference,
  // loads the module and installs the instances.
  Session(const std::string& module_path, const SessionOptions& options);
  ~Session();

  void run_steps();

  Panel& panel() { return panel_; }
  GaugeModule& module() { return *module_; }
  GaugeInstance& instance() { return *instances_[current_]; }
  const std::vector<std::unique_ptr<GaugeInstance>>& instances() const { return instances_; }

 private:
  SessionOptions options_;
  Panel panel_;
  void* sound_holder_ = nullptr;
  std::unique_ptr<GaugeModule> module_;
  std::vector<std::unique_ptr<GaugeInstance>> instances_;
  std::size_t current_ = 0;
};

// The probe's JSON document for the instance the session acts on.
std::string probe_document(Session& session);

// A number as JSON: the shortest text that reads back to the same double;
// null for a value that is not a number or is infinite.
std::string json_number(double value);
std::string json_string(const std::string& text);

}  // namespace host
