#include "steps.h"

#include <limits>

#include "arguments.h"

namespace host {

namespace {

constexpr int MOST_INSTANCES = 64;

Step point_step(Step::Kind kind, const std::string& option, const std::string& text) {
  const Point point = parse_point(text, option);
  Step step{kind};
  step.x = point.x;
  step.y = point.y;
  return step;
}

}  // namespace

SessionOptions parse_steps(const std::vector<std::string>& args,
                           const std::function<int(const std::vector<std::string>&, std::size_t)>& other) {
  SessionOptions options;
  bool stepped = false;
  int installed = 0;
  long cycles = 0, repeats = 0;
  auto add_cycles = [&](long more) {
    cycles += more;
    if (cycles > MOST_RUN_CYCLES)
      throw HostError("the steps ask for more than " + std::to_string(MOST_RUN_CYCLES) +
                      " host cycles in all, the most one run does");
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto operand = [&]() -> const std::string& {
      const std::string& text = operand_after(args, i);
      ++i;
      return text;
    };
    if (arg == "--set") {
      const std::string& assignment = operand();
      const auto equals = assignment.find('=');
      if (equals == std::string::npos) throw HostError("--set: '" + assignment + "' is not TOKEN=VALUE");
      Step step{Step::set};
      step.token = static_cast<ID>(parse_integer(assignment.substr(0, equals), "--set token", 0, 0xFFFFFFFF));
      step.value = parse_number(assignment.substr(equals + 1), "--set value");
      options.steps.push_back(step);
    } else if (arg == "--update") {
      Step step{Step::update};
      if (has_plain_operand(args, i)) {
        const std::string& count = operand();
        if (count == "all")
          step.kind = Step::update_all;
        else
          step.count = parse_int(count, "--update", 0, COUNT_LIMIT);
      }
      add_cycles(step.kind == Step::update_all ? options.instances + installed : step.count);
      options.steps.push_back(step);
    } else if (arg == "--pass") {
      add_cycles(1);
      options.steps.push_back({Step::pass});
    } else if (arg == "--service") {
      Step step{Step::service};
      step.count = parse_int(operand(), "--service", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      options.steps.push_back(step);
    } else if (arg == "--click" || arg == "--drag" || arg == "--press" || arg == "--move") {
      const Step::Kind kind = arg == "--click"   ? Step::click
                              : arg == "--drag"  ? Step::drag
                              : arg == "--press" ? Step::press
                                                 : Step::move;
      options.steps.push_back(point_step(kind, arg, operand()));
    } else if (arg == "--hold") {
      const std::string& text = operand();
      const auto fields = split(text, ',');
      if (fields.size() != 3) throw HostError("--hold: '" + text + "' is not X,Y,N");
      Step step = point_step(Step::hold, "--hold", fields[0] + "," + fields[1]);
      step.count = parse_int(fields[2], "--hold repeats", 0, COUNT_LIMIT);
      repeats += step.count;
      if (repeats > MOST_RUN_REPEATS)
        throw HostError("the holds ask for more than " + std::to_string(MOST_RUN_REPEATS) +
                        " repeats in all, the most one run does");
      options.steps.push_back(step);
    } else if (arg == "--release") {
      options.steps.push_back({Step::release});
    } else if (arg == "--kill") {
      options.steps.push_back({Step::kill});
    } else if (arg == "--install") {
      if (options.instances + installed >= MOST_INSTANCES)
        throw HostError("--install: at most " + std::to_string(MOST_INSTANCES) + " instances");
      ++installed;
      options.steps.push_back({Step::install});
    } else if (arg == "--instances") {
      if (stepped) throw HostError("--instances must come before every other step");
      options.instances = parse_int(operand(), "--instances", 1, MOST_INSTANCES);
      continue;
    } else if (arg == "--instance") {
      Step step{Step::select_instance};
      step.count = parse_int(operand(), "--instance", 1, MOST_INSTANCES);
      if (step.count > options.instances + installed)
        throw HostError("--instance " + std::to_string(step.count) + ": only " +
                        std::to_string(options.instances + installed) + " installed");
      options.steps.push_back(step);
    } else if (arg == "--no-cycle") {
      options.no_cycle = true;
      continue;
    } else if (arg == "--sound-library") {
      options.sound_library = operand();
      continue;
    } else if (arg == "--sound-holder") {
      options.sound_holder = true;
      continue;
    } else {
      const int taken = other ? other(args, i) : 0;
      if (taken <= 0) throw HostError("unknown step '" + arg + "'");
      i += static_cast<std::size_t>(taken - 1);
      continue;
    }
    stepped = true;
    if (options.steps.size() > MOST_STEPS)
      throw HostError("more than " + std::to_string(MOST_STEPS) + " steps, the most one run takes");
  }
  if (options.sound_holder && !options.sound_library) throw HostError("--sound-holder needs --sound-library");
  return options;
}

}  // namespace host
