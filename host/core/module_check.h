// What a gauge's declarations say that the panel would refuse, or that will
// surely misbehave once the gauge is on a panel: tables a needle cannot be
// placed through, areas no pointer can reach, images the gauge lacks, tokens
// and key events no aircraft knows. The host's load refuses what it cannot
// read at all; this goes further, for the one who writes the gauge.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "module.h"

namespace host {

struct CheckFinding {
  enum Severity { error, warning } severity;
  std::string where;    // "element 3", "mouse area 2", or "" for the gauge as a whole
  std::string problem;  // one line
};

// What the check asks of the world around the gauge; an empty function
// leaves that question out.
struct CheckContext {
  std::function<bool(ID token)> knows_token;
  std::function<bool(ID event)> knows_event;
  // The face drawn in place of `face`, or "" when the machine has it.
  std::function<std::string(const std::string& face)> font_substitute;
};

// The findings of one loaded module, gauge first, then its elements in draw
// order, then its mouse areas. `file_name` is the module's file name without
// its extension, which the gauge's name must be. Installs one instance and
// calls its mouse areas once each, to see the key events they send.
std::vector<CheckFinding> check_module(GaugeModule& module, const std::string& file_name, const CheckContext& context);

}  // namespace host
