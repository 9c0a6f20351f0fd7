// Our stand-in for the simulator's panel system: the token store, the log of
// key events, the table of named panel variables and the service table that
// modules call through.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host_panel.h"

namespace host {

struct KeyEvent {
  ID event;
  UINT32 value;
};

struct NamedVariable {
  const void* address;  // inside the module that registered it
  SINT32 type;
};

class Panel {
 public:
  // The panel becomes the one that the services act on; there is one at a time.
  Panel();
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Every token reads 0 until set.
  void set_token(ID token, double value) { tokens_[token] = value; }
  double token(ID token) const;

  const std::vector<KeyEvent>& key_events() const { return key_events_; }
  const std::map<std::string, NamedVariable>& named_variables() const { return named_variables_; }

  // The value of a named variable as its type reads it.
  static double named_value(const NamedVariable& variable);

  PANELS* services() { return &services_; }

  // The services modules call.
  void trigger_key_event(ID event, UINT32 value) { key_events_.push_back({event, value}); }
  void register_var(const void* address, SINT32 type, const char* name);
  void unregister_var(const char* name);
  void lookup_var(MODULE_VAR* var) const;

 private:
  std::map<ID, double> tokens_;
  std::vector<KeyEvent> key_events_;
  std::map<std::string, NamedVariable> named_variables_;
  PANELS services_;
};

}  // namespace host
