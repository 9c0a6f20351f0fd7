/*
 * Turns step options into a list of steps in the order given, and refuses a run that asks for too
 * much before any of it is carried out. parse_steps makes each argument a Step, which RunAccount
 * charges before the list takes it, or a setting of the whole session, or passes it to the
 * caller's `other`. The grammar decides between mouse steps that name a gauge and steps on
 * instances. Instances are counted while reading, so each step is checked against the number there
 * would be at that point.
 */
#include "steps.h"

#include <limits>

#include "arguments.h"
#include "model_names.h"

namespace host {

namespace {

// Covers --instances and the --install steps together.
constexpr int MOST_INSTANCES = 64;

// What the steps read so far ask for, refused as soon as it goes beyond
// what one run does.
class RunAccount {
 public:
  explicit RunAccount(const StepGrammar& grammar) : grammar_(grammar) {}

  // `instances`: how many the run has once the step is carried out.
  void add(const Step& step, int instances) {
    switch (step.kind) {
      case Step::update: add_cycles(step.count); break;
      case Step::update_all: add_cycles(instances); break;
      case Step::pass: add_cycles(1); break;
      case Step::hold:
        // Repeats have a limit of their own, which holds even where the grammar charges no cycles
        // for a mouse action.
        repeats_ += step.count;
        if (repeats_ > MOST_RUN_REPEATS)
          throw HostError("the holds ask for more than " + std::to_string(MOST_RUN_REPEATS) +
                          " repeats in all, the most one run does");
        // A hold costs one action more than its repeats: 5 repeats at 2 cycles an action come to
        // 12 cycles.
        add_cycles((1 + static_cast<long>(step.count)) * grammar_.cycles_per_mouse_action);
        break;
      case Step::click:
      case Step::drag:
      case Step::press:
      case Step::move:
      case Step::release: add_cycles(grammar_.cycles_per_mouse_action); break;
      // The remaining kinds, such as set and service, cost no cycles but still count as steps
      // below.
      default: break;
    }
    if (++steps_ > MOST_STEPS)
      throw HostError("more than " + std::to_string(MOST_STEPS) + " steps, the most one run takes");
  }

 private:
  void add_cycles(long more) {
    cycles_ += more;
    // Reaching the limit exactly is allowed; the step that goes beyond it is refused.
    if (cycles_ > MOST_RUN_CYCLES)
      throw HostError("the steps ask for more than " + std::to_string(MOST_RUN_CYCLES) + " " + grammar_.cycles_name +
                      " in all, the most one run does");
  }

  // Only a reference, so an account must not outlive the grammar it was made with.
  const StepGrammar& grammar_;
  std::size_t steps_ = 0;
  long cycles_ = 0, repeats_ = 0;
};

void place(Step& step, const std::string& option, const std::string& text) {
  const Point point = parse_point(text, option);
  step.x = point.x;
  step.y = point.y;
}

ID token_operand(const std::string& text) {
  if (const auto token = model::token_named(text)) return *token;
  throw HostError("--set: " + model::unknown_token(text));
}

}  // namespace

SessionOptions parse_steps(const std::vector<std::string>& args, const StepGrammar& grammar,
                           const OtherArguments& other) {
  SessionOptions options;
  RunAccount account(grammar);
  const bool aimed = grammar.aimed_at_gauges, instance_steps = !aimed;
  bool stepped = false;
  // The --install steps read so far. Added to options.instances it gives the number installed at
  // this point; --kill does not lower it.
  int installed = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` on to the operand it returns, so it must be called once for each operand, and a
    // second call would read the next argument.
    auto operand = [&]() -> const std::string& {
      const std::string& text = operand_after(args, i);
      ++i;
      return text;
    };
    // A mouse step's operand, less the gauge it names when it is aimed at one.
    auto mouse_operand = [&](Step& step) -> std::string {
      const std::string& text = operand();
      if (!aimed) return text;
      // gauge03:10,20 is split at its first colon: the step gets gauge03 and the caller 10,20. A
      // text that starts with the colon names no gauge and is refused.
      const auto colon = text.find(':');
      if (colon == std::string::npos || colon == 0)
        throw HostError(arg + ": '" + text + "' does not name its gauge, as gauge03:" + text);
      step.gauge = text.substr(0, colon);
      return text.substr(colon + 1);
    };
    // Starts as a set, so the --set branch leaves the kind alone.
    Step step{Step::set};
    if (arg == "--set") {
      const std::string& assignment = operand();
      const auto equals = assignment.find('=');
      if (equals == std::string::npos) throw HostError("--set: '" + assignment + "' is not TOKEN=VALUE");
      step.token = token_operand(assignment.substr(0, equals));
      step.value = parse_number(assignment.substr(equals + 1), "--set value");
    } else if (arg == "--update") {
      step.kind = Step::update;
      // Without an operand the step keeps the count that Step starts with. For aimed steps `all`
      // has no special meaning and is read as a number.
      if (has_plain_operand(args, i)) {
        const std::string& count = operand();
        if (count == "all" && !aimed)
          step.kind = Step::update_all;
        else
          step.count = parse_int(count, "--update", 0, COUNT_LIMIT);
      }
    } else if (arg == "--click" || arg == "--drag" || arg == "--press" || arg == "--move") {
      step.kind = arg == "--click"   ? Step::click
                  : arg == "--drag"  ? Step::drag
                  : arg == "--press" ? Step::press
                                     : Step::move;
      place(step, arg, mouse_operand(step));
    } else if (arg == "--hold") {
      step.kind = Step::hold;
      const std::string text = mouse_operand(step);
      const auto fields = split(text, ',');
      if (fields.size() != 3) throw HostError("--hold: '" + text + "' is not X,Y,N");
      // 10,20,5 is the point 10,20 held for 5 repeats; the first two fields are joined again so
      // that the point is parsed as for a click.
      place(step, "--hold", fields[0] + "," + fields[1]);
      step.count = parse_int(fields[2], "--hold repeats", 0, COUNT_LIMIT);
    } else if (arg == "--release") {
      step.kind = Step::release;
      // The whole operand is the gauge's name, with no colon or point. A release that is not aimed
      // takes no operand.
      if (aimed) step.gauge = operand();
    } else if (instance_steps && arg == "--pass") {
      step.kind = Step::pass;
    } else if (instance_steps && arg == "--service") {
      step.kind = Step::service;
      step.count = parse_int(operand(), "--service", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if (instance_steps && arg == "--kill") {
      step.kind = Step::kill;
    } else if (instance_steps && arg == "--install") {
      if (options.instances + installed >= MOST_INSTANCES)
        throw HostError("--install: at most " + std::to_string(MOST_INSTANCES) + " instances");
      ++installed;
      step.kind = Step::install;
    } else if (instance_steps && arg == "--instances") {
      // The steps before it would have been checked against a different number of instances.
      if (stepped) throw HostError("--instances must come before every other step");
      options.instances = parse_int(operand(), "--instances", 1, MOST_INSTANCES);
      // A setting and not a step: it skips the account and leaves `stepped` alone, so --no-cycle
      // may stand before --instances.
      continue;
    } else if (instance_steps && arg == "--instance") {
      step.kind = Step::select_instance;
      step.count = parse_int(operand(), "--instance", 1, MOST_INSTANCES);
      // After --instances 2 and one --install, --instance 3 is accepted and --instance 4 refused.
      if (step.count > options.instances + installed)
        throw HostError("--instance " + std::to_string(step.count) + ": only " +
                        std::to_string(options.instances + installed) + " installed");
    } else if (instance_steps && arg == "--no-cycle") {
      options.no_cycle = true;
      continue;
    } else if (instance_steps && arg == "--sound-library") {
      options.sound_library = operand();
      continue;
    } else if (instance_steps && arg == "--sound-holder") {
      options.sound_holder = true;
      continue;
    } else {
      // Without a handler, or when it takes nothing, the argument is unknown. Instance options
      // also arrive here when the steps are aimed at gauges.
      const int taken = other ? other(args, i) : 0;
      if (taken <= 0) throw HostError(std::string("unknown ") + grammar.argument_name + " '" + arg + "'");
      // The loop itself steps over one argument, so an option with an operand, 2 taken, moves `i`
      // by 1 here.
      i += static_cast<std::size_t>(taken - 1);
      continue;
    }
    // An --install has already raised the count here: after --instances 2 --install, an --update
    // all is charged 3 cycles.
    account.add(step, options.instances + installed);
    options.steps.push_back(std::move(step));
    stepped = true;
  }
  // Checked after the loop, so that the two options may come in either order.
  if (options.sound_holder && !options.sound_library) throw HostError("--sound-holder needs --sound-library");
  return options;
}

}  // namespace host
