// The steps of gauge-host's command line, parsed in full before anything is
// done: those of a run on one module (probe, render) and those of a whole
// panel (panel), one grammar with a policy for each.
#pragma once

#include <string>
#include <vector>

#include "aircraft_model.h"
#include "arguments.h"
#include "session.h"

namespace host {

// The most work one run may ask for, whatever each step's own limit: steps
// on the command line, host cycles and update passes of all instances
// together, and the repeats of every hold.
inline constexpr std::size_t MOST_STEPS = 10000;
inline constexpr long MOST_RUN_CYCLES = 1000000;
inline constexpr long MOST_RUN_REPEATS = 1000000;

// What the steps of one command are aimed at and what they cost.
struct StepGrammar {
  // A whole panel's steps: each mouse step names the gauge it is aimed at
  // by its line name ("--click gauge03:120,40", "--release gauge03").
  // Otherwise the steps
  // act on the module's instances, and those that make, choose and kill
  // instances, run a bare pass or a service code are taken too.
  bool aimed_at_gauges;
  // The cycles run after each mouse step and after each repeat of a hold:
  // a panel runs a repeat period after each.
  long cycles_per_mouse_action;
  const char* cycles_name;    // as a refusal names them
  const char* argument_name;  // an argument that is none of the steps is an unknown one of these
};

inline constexpr StepGrammar MODULE_STEPS{false, 0, "host cycles", "step"};
inline constexpr StepGrammar PANEL_STEPS{true, model::REPEAT_CYCLES, "panel cycles", "option"};

// Parses the steps; throws HostError naming the bad argument, or the limit
// the steps so far go beyond. Arguments that are not steps are handed to
// `other`.
SessionOptions parse_steps(const std::vector<std::string>& args, const StepGrammar& grammar = MODULE_STEPS,
                           const OtherArguments& other = {});

}  // namespace host
