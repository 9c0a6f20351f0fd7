// Our stand-in for the simulator's panel system: the token store, the log of
// key events, the table of named panel variables and the service table that
// modules call through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_panel.h"
#include "library_image.h"

namespace host {

struct KeyEvent {
  ID event;
  UINT32 value;
};

// One call a module made into the panel's services, or one call of the
// sound library reported to the panel, in the order they happened.
struct HostCall {
  enum Kind { trigger_key_event, register_var_by_name, unregister_var_by_name, lookup_var, sound } kind;
  ID number = 0;          // the key event, or the token looked up
  double value = 0;       // the key event's value, or the value the lookup gave
  SINT32 type = 0;        // register_var_by_name: the variable's type code
  std::string name;       // the variable's name, or the sound library's line
};

// The log keeps this many calls; later ones are only counted.
inline constexpr std::size_t HOST_CALL_LOG_LIMIT = 10000;
// The panel keeps this many key events; later ones are only counted.
inline constexpr std::size_t KEY_EVENT_LIMIT = 1000000;

struct NamedVariable {
  const void* address;  // inside the module that registered it
  SINT32 type;
};

class Panel {
 public:
  // The panel becomes the one that the services act on. The services carry
  // no context pointer, so there is one at a time: a second while one is
  // live is refused with HostError.
  Panel();
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Every token reads 0 until set.
  void set_token(ID token, double value) { tokens_[token] = value; }
  double token(ID token) const;

  const std::vector<KeyEvent>& key_events() const { return key_events_; }
  std::size_t key_events_omitted() const { return key_events_omitted_; }
  // A panel that has carried out the events it kept lets them go, so that one
  // running for hours never reaches the limit and stops answering.
  void forget_key_events() {
    key_events_.clear();
    key_events_omitted_ = 0;
  }
  const std::map<std::string, NamedVariable>& named_variables() const { return named_variables_; }

  // Every service call in order, interleaved with the sound library's calls
  // when someone reports them.
  const std::vector<HostCall>& host_calls() const { return host_calls_; }
  std::size_t host_calls_omitted() const { return host_calls_omitted_; }

  // The sound library's calls are seen from outside the panel (a session
  // reads the tests' stand-in's log). `take` is asked for them before each
  // service call is recorded and after each service code a gauge is given,
  // and hands each to record_sound_call, so that they stand in the record in
  // the order they happened; null stops asking.
  void report_sound_calls(std::function<void()> take) { take_sound_calls_ = std::move(take); }
  void take_sound_calls() {
    if (take_sound_calls_) take_sound_calls_();
  }
  void record_sound_call(std::string line) { log({HostCall::sound, 0, 0, 0, std::move(line)}); }

  // The value of a named variable as its type reads it.
  static double named_value(const NamedVariable& variable);

  PANELS* services() { return &services_; }

  // The images of the loaded modules, against which the services check the
  // records and names a module passes them.
  void add_module_image(const LibraryImage* image) { module_images_.push_back(image); }
  void remove_module_image(const LibraryImage* image) { std::erase(module_images_, image); }
  // The first service call refused for naming memory outside the module, or "".
  const std::string& refused_call() const { return refused_call_; }

  // The services modules call.
  void trigger_key_event(ID event, UINT32 value);
  void register_var(const void* address, SINT32 type, const char* name);
  void unregister_var(const char* name);
  void lookup_var(MODULE_VAR* var);

 private:
  std::map<ID, double> tokens_;
  std::vector<KeyEvent> key_events_;
  std::size_t key_events_omitted_ = 0;
  std::vector<const LibraryImage*> module_images_;
  std::string refused_call_;
  std::map<std::string, NamedVariable> named_variables_;
  std::vector<HostCall> host_calls_;
  std::size_t host_calls_omitted_ = 0;
  std::function<void()> take_sound_calls_;
  PANELS services_;

  void log(HostCall call);
  // Whether the record or name lies in the module; when not, the call is refused and remembered.
  bool in_module(const char* call, const void* record, std::size_t bytes);
  bool name_in_module(const char* call, const char* name);
};

}  // namespace host
