// Any bytes as gauge-host's steps, one argument per NUL-separated field: the
// parser either refuses them with one HostError or gives steps within the
// run's limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "arguments.h"
#include "steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  // The output options of render stand in for any command's own options.
  auto output_option = [](const std::vector<std::string>& all, std::size_t i) {
    if (all[i] == "--out") return (void)host::operand_after(all, i), 2;
    if (all[i] == "--size") return (void)host::parse_extent(host::operand_after(all, i), "--size", 8192), 2;
    return all[i] == "--night" ? 1 : 0;
  };
  try {
    const host::SessionOptions options = host::parse_steps(args, output_option);
    if (options.steps.size() > host::MOST_STEPS || options.instances < 1) std::abort();
    long cycles = 0, repeats = 0;
    for (const host::Step& step : options.steps) {
      if (step.kind == host::Step::update) cycles += step.count;
      if (step.kind == host::Step::hold) repeats += step.count;
    }
    if (cycles > host::MOST_RUN_CYCLES || repeats > host::MOST_RUN_REPEATS) std::abort();
  } catch (const host::HostError&) {
  }
  return 0;
}
