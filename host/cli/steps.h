// The steps of gauge-host's command line for a run on one module, parsed
// in full before anything is done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session.h"

namespace host {

// The most work one run may ask for, whatever each step's own limit: steps
// on the command line, host cycles and update passes of all instances
// together, and the repeats of every hold.
inline constexpr std::size_t MOST_STEPS = 10000;
inline constexpr long MOST_RUN_CYCLES = 1000000;
inline constexpr long MOST_RUN_REPEATS = 1000000;

// Parses the probe's steps; throws HostError naming the bad argument. Arguments
// that are not steps are handed to `other` (which returns how many it took,
// 0 if it does not know them).
SessionOptions parse_steps(const std::vector<std::string>& args,
                           const std::function<int(const std::vector<std::string>&, std::size_t)>& other = {});

}  // namespace host
