// Any bytes as gauge-host's steps, one argument per NUL-separated field, read
// by both grammars, a module's and a whole panel's: each either refuses them
// with one HostError or gives steps within the run's limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "arguments.h"
#include "steps.h"

namespace {

bool is_mouse_step(host::Step::Kind kind) {
  switch (kind) {
    case host::Step::click:
    case host::Step::hold:
    case host::Step::drag:
    case host::Step::press:
    case host::Step::move:
    case host::Step::release: return true;
    default: return false;
  }
}

void parse_within_limits(const std::vector<std::string>& args, const host::StepGrammar& grammar) {
  // The output options of render stand in for any command's own options.
  auto output_option = [](const std::vector<std::string>& all, std::size_t i) {
    if (all[i] == "--out") return (void)host::out_operand(all, i), 2;
    if (all[i] == "--size") return (void)host::parse_extent(host::operand_after(all, i), "--size", 8192), 2;
    return all[i] == "--night" ? 1 : 0;
  };
  try {
    const host::SessionOptions options = host::parse_steps(args, grammar, output_option);
    if (options.steps.size() > host::MOST_STEPS || options.instances < 1) std::abort();
    long cycles = 0, repeats = 0;
    for (const host::Step& step : options.steps) {
      if (step.kind == host::Step::update) cycles += step.count;
      if (step.kind == host::Step::hold) repeats += step.count;
      if (is_mouse_step(step.kind)) cycles += grammar.cycles_per_mouse_action;
      // A panel's mouse steps are aimed at a gauge; a module's never are.
      const bool aimed = is_mouse_step(step.kind) && step.kind != host::Step::release;
      if (aimed && step.gauge.empty() == grammar.aimed_at_gauges) std::abort();
      if (grammar.aimed_at_gauges && !is_mouse_step(step.kind) && step.kind != host::Step::set &&
          step.kind != host::Step::update)
        std::abort();
    }
    cycles += repeats * grammar.cycles_per_mouse_action;
    if (cycles > host::MOST_RUN_CYCLES || repeats > host::MOST_RUN_REPEATS) std::abort();
  } catch (const host::HostError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  parse_within_limits(args, host::MODULE_STEPS);
  parse_within_limits(args, host::PANEL_STEPS);
  return 0;
}
