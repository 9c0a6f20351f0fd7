/*
 * Carries a module's service calls to the one live panel, through plain functions that reach it by
 * a file-wide pointer the constructor sets and the destructor clears. The services first take in
 * pending sound calls, then check any pointers passed against the module images, and only then act
 * and log, so a refused call leaves no log entry. Registered variables are kept as addresses and
 * read only when their value is asked for.
 */
#include "panel.h"

#include <cstring>

#include "host_error.h"

namespace host {

namespace {

Panel* current_panel = nullptr;

void FSAPI service_trigger_key_event(ID event, UINT32 value) {
  if (current_panel) current_panel->trigger_key_event(event, value);
}
void FSAPI service_register_var_by_name(void* var, SINT32 type, const char* name) {
  if (current_panel) current_panel->register_var(var, type, name);
}
void FSAPI service_unregister_var_by_name(const char* name) {
  if (current_panel) current_panel->unregister_var(name);
}
void FSAPI service_lookup_var(MODULE_VAR* var) {
  if (current_panel) current_panel->lookup_var(var);
}

}  // namespace

Panel::Panel()
    : services_{service_trigger_key_event, service_register_var_by_name, service_unregister_var_by_name,
                service_lookup_var} {
  // Throwing before the pointer is set leaves the first panel in service, as no destructor runs
  // for a panel whose constructor threw.
  if (current_panel)
    throw HostError("a second panel while one is live: the panel services carry no context, so they serve one panel");
  current_panel = this;
}

Panel::~Panel() {
  if (current_panel == this) current_panel = nullptr;
}

namespace {

// Longer names than this are taken as not ending.
constexpr std::size_t LONGEST_NAME = 4096;

}  // namespace

bool Panel::in_module(const char* call, const void* record, std::size_t bytes) {
  // With no image added there is nothing to check against, so every record passes; otherwise one
  // image holding it is enough.
  if (module_images_.empty()) return true;
  for (const LibraryImage* image : module_images_)
    if (image->holds(record, bytes)) return true;
  if (refused_call_.empty()) refused_call_ = std::string(call) + " was passed a record outside the module";
  return false;
}

bool Panel::name_in_module(const char* call, const char* name) {
  if (module_images_.empty()) return true;
  for (const LibraryImage* image : module_images_)
    if (image->holds_text(name, LONGEST_NAME)) return true;
  if (refused_call_.empty()) refused_call_ = std::string(call) + " was passed a name that does not end within the module";
  return false;
}

double Panel::token(ID token) const {
  auto found = tokens_.find(token);
  return found == tokens_.end() ? 0.0 : found->second;
}

void Panel::log(HostCall call) {
  if (host_calls_.size() < HOST_CALL_LOG_LIMIT)
    host_calls_.push_back(std::move(call));
  else
    ++host_calls_omitted_;
}

void Panel::trigger_key_event(ID event, UINT32 value) {
  take_sound_calls();
  if (key_events_.size() < KEY_EVENT_LIMIT)
    key_events_.push_back({event, value});
  else
    ++key_events_omitted_;
  log({HostCall::trigger_key_event, event, static_cast<double>(value), 0, ""});
}

void Panel::register_var(const void* address, SINT32 type, const char* name) {
  take_sound_calls();
  if (name && !name_in_module("register_var_by_name", name)) return;
  // The check covers one SINT32, the only type named_value reads; reading a wider type there would
  // need a wider check here.
  if (address && !in_module("register_var_by_name", address, sizeof(SINT32))) return;
  log({HostCall::register_var_by_name, 0, 0, type, name ? name : ""});
  // A null name or address is logged but makes no entry; a name registered again takes the new
  // address and type.
  if (address && name) named_variables_[name] = {address, type};
}

void Panel::unregister_var(const char* name) {
  take_sound_calls();
  if (name && !name_in_module("unregister_var_by_name", name)) return;
  log({HostCall::unregister_var_by_name, 0, 0, 0, name ? name : ""});
  if (name) named_variables_.erase(name);
}

void Panel::lookup_var(MODULE_VAR* var) {
  take_sound_calls();
  if (!var || !in_module("lookup_var", var, sizeof *var)) return;
  var->value = token(var->id);
  log({HostCall::lookup_var, var->id, var->value, 0, ""});
}

double Panel::named_value(const NamedVariable& variable) {
  if (variable.type == TYPE_SINT32) {
    SINT32 value;
    // Copying bytes lets the address be unaligned, but the module must still be loaded when this
    // runs.
    std::memcpy(&value, variable.address, sizeof value);
    return value;
  }
  return 0.0;
}

}  // namespace host
