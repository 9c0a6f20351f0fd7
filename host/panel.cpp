/*
 * Gives modules a table of plain functions, which carry no object, and routes their calls to the
 * panel in current_panel. The panel answers lookups from its tokens and keeps the variables
 * modules register by name.
 */
#include "panel.h"

#include <cstring>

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

// The newest panel receives the calls of all modules, also those loaded with an earlier one.
Panel::Panel()
    : services_{service_trigger_key_event, service_register_var_by_name, service_unregister_var_by_name,
                service_lookup_var} {
  current_panel = this;
}

Panel::~Panel() {
  // Destroying an older panel leaves a newer one in place.
  if (current_panel == this) current_panel = nullptr;
}

double Panel::token(ID token) const {
  auto found = tokens_.find(token);
  return found == tokens_.end() ? 0.0 : found->second;
}

// Only the address is stored, so the variable must outlive its entry; registering a name again
// replaces it.
void Panel::register_var(const void* address, SINT32 type, const char* name) {
  if (address && name) named_variables_[name] = {address, type};
}

void Panel::unregister_var(const char* name) {
  if (name) named_variables_.erase(name);
}

void Panel::lookup_var(MODULE_VAR* var) const {
  if (var) var->value = token(var->id);
}

// Reads the variable's present value; types other than TYPE_SINT32 give 0.
double Panel::named_value(const NamedVariable& variable) {
  if (variable.type == TYPE_SINT32) {
    SINT32 value;
    std::memcpy(&value, variable.address, sizeof value);
    return value;
  }
  return 0.0;
}

}  // namespace host
