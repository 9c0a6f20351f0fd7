/*
 * Turns command-line arguments into a checked list of steps and carries them out on one module,
 * its instances and a panel. parse_steps does all its checking without touching a module, so a bad
 * argument stops the run before anything is loaded. A Session then sets up the sound library,
 * loads the module and installs the instances, in that order, and run_steps applies the steps to
 * whichever instance is current. The instance counts worked out in parsing are what keep the
 * indices used in running within range.
 */
#include "steps.h"

#include <unistd.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "arguments.h"
#include "platform_library.h"

namespace host {

namespace {

// Limits the instances asked for at the start and those added by later steps taken together.
constexpr int MOST_INSTANCES = 64;

Step point_step(Step::Kind kind, const std::string& option, const std::string& text) {
  // The option's name is passed along for parse_point to use. The step's count stays at its
  // default of 1.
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
  // The sum runs over the whole command line, so many updates that are each within their own limit
  // can still be refused together.
  auto add_cycles = [&](long more) {
    cycles += more;
    if (cycles > MOST_RUN_CYCLES)
      throw HostError("the steps ask for more than " + std::to_string(MOST_RUN_CYCLES) +
                      " host cycles in all, the most one run does");
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the operand, and the loop's own increment then steps past it. Call it once for
    // each operand.
    auto operand = [&]() -> const std::string& {
      const std::string& text = operand_after(args, i);
      ++i;
      return text;
    };
    if (arg == "--set") {
      const std::string& assignment = operand();
      // Splits at the first '=', so 12=3.5 sets token 12 to 3.5, and any later '=' is left in the
      // value for parse_number to judge.
      const auto equals = assignment.find('=');
      if (equals == std::string::npos) throw HostError("--set: '" + assignment + "' is not TOKEN=VALUE");
      Step step{Step::set};
      step.token = static_cast<ID>(parse_integer(assignment.substr(0, equals), "--set token", 0, 0xFFFFFFFF));
      step.value = parse_number(assignment.substr(equals + 1), "--set value");
      options.steps.push_back(step);
    } else if (arg == "--update") {
      Step step{Step::update};
      // The count is optional: when no plain operand follows, the step keeps its default of one
      // cycle.
      if (has_plain_operand(args, i)) {
        const std::string& count = operand();
        if (count == "all")
          step.kind = Step::update_all;
        else
          step.count = parse_int(count, "--update", 0, COUNT_LIMIT);
      }
      // "all" costs one cycle for each instance that will exist when the step runs. With
      // --instances 3 and one --install before it, that is 4.
      add_cycles(step.kind == Step::update_all ? options.instances + installed : step.count);
      options.steps.push_back(step);
    } else if (arg == "--pass") {
      add_cycles(1);
      options.steps.push_back({Step::pass});
    } else if (arg == "--service") {
      Step step{Step::service};
      // The service code travels in the step's count field and may be any int, negative ones
      // included.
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
      // The first two fields are joined again so that the point is parsed as for the other mouse
      // steps: 10,20,5 is the point 10,20 held for 5 repeats.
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
      // Counts the installs seen so far, so 60 starting instances leave room for four more.
      if (options.instances + installed >= MOST_INSTANCES)
        throw HostError("--install: at most " + std::to_string(MOST_INSTANCES) + " instances");
      ++installed;
      options.steps.push_back({Step::install});
    } else if (arg == "--instances") {
      // The checks above use options.instances as they go, so the number must be settled before
      // the first step. Options that end in `continue` do not count as steps and may come before
      // it.
      if (stepped) throw HostError("--instances must come before every other step");
      options.instances = parse_int(operand(), "--instances", 1, MOST_INSTANCES);
      continue;
    } else if (arg == "--instance") {
      Step step{Step::select_instance};
      step.count = parse_int(operand(), "--instance", 1, MOST_INSTANCES);
      // Instances are numbered from 1, and only those installed by this point can be chosen: after
      // --instances 2 --install, number 3 is accepted and 4 is refused.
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
      // `other` may be empty, and calling an empty std::function throws, hence the test.
      const int taken = other ? other(args, i) : 0;
      if (taken <= 0) throw HostError("unknown step '" + arg + "'");
      // The loop adds the last one itself: an option that took 2 arguments moves i by 1 here.
      i += static_cast<std::size_t>(taken - 1);
      continue;
    }
    stepped = true;
    if (options.steps.size() > MOST_STEPS)
      throw HostError("more than " + std::to_string(MOST_STEPS) + " steps, the most one run takes");
  }
  // Checked after the loop so that the two options may come in either order.
  if (options.sound_holder && !options.sound_library) throw HostError("--sound-holder needs --sound-library");
  return options;
}

namespace {

void set_environment(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  // The 1 replaces a value that is already set.
  setenv(name, value.c_str(), 1);
#endif
}

// Makes `path` the library the name "GaugeSound" stands for. Natively the
// platform layer reads its file from GAUGESOUND_LIBRARY. Windows knows a
// library by its file's name alone, as the simulator's modules ask for it: the
// file must be called GaugeSound.dll, and its folder is searched first after
// gauge-host's own.
void choose_sound_library(const std::string& path) {
  std::error_code error;
  // Made absolute so that the path does not depend on the working directory when the library is
  // looked up later.
  const std::filesystem::path file = std::filesystem::absolute(path, error);
#if defined(_WIN32)
  std::string name = file.filename().string();
  // Case is ignored, so GAUGESOUND.DLL passes too. The cast to unsigned char is needed because
  // tolower is undefined for negative values other than EOF.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != "gaugesound.dll") throw HostError("--sound-library: " + path + " is not named GaugeSound.dll");
  SetDllDirectoryA(file.parent_path().string().c_str());
#else
  set_environment("GAUGESOUND_LIBRARY", file.string());
#endif
}

// A fresh empty file for the sound library's log, or "" when none can be made.
std::string new_sound_log() {
  std::string path = (std::filesystem::temp_directory_path() / "gauge-host-sound-XXXXXX").string();
  // mkstemp writes the name it chose over the X's in `path`, creates the file and opens it. Only
  // the name is wanted, so the descriptor is closed at once.
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace

Session::Session(const std::string& module_path, const SessionOptions& options) : options_(options) {
  if (options_.sound_library) {
    choose_sound_library(*options_.sound_library);
    if (options_.sound_holder) {
      // Must follow choose_sound_library, which decides what the name stands for.
      sound_holder_ = platform::load_library("GaugeSound");
      if (!sound_holder_) throw HostError("--sound-library: " + *options_.sound_library + " cannot be loaded");
    }
    // A sound library that logs its calls (as the test double does) has them
    // shown among the module's calls of the panel's services.
    const char* chosen = std::getenv("GAUGESOUND_LOG");
    // A log already named in the environment is watched but belongs to the caller: sound_log_
    // stays empty, so the session does not delete it. Only when none is named does the session
    // make its own.
    if (chosen && *chosen) {
      panel_.watch_sound_log(chosen);
    } else if (!(sound_log_ = new_sound_log()).empty()) {
      set_environment("GAUGESOUND_LOG", sound_log_);
      panel_.watch_sound_log(sound_log_);
    }
  }
  try {
    module_ = std::make_unique<GaugeModule>(module_path, panel_);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the library reference and the log
    // file are given up here before the error goes on.
    if (sound_holder_) platform::release_library(sound_holder_);
    if (!sound_log_.empty()) std::filesystem::remove(sound_log_);
    throw;
  }
  for (int i = 0; i < options_.instances; ++i) instances_.push_back(std::make_unique<GaugeInstance>(*module_));
  // The instance installed last is the current one. This relies on there being at least one, which
  // parse_steps ensures.
  current_ = instances_.size() - 1;
}

Session::~Session() {
  // Instances are built on the module, so they go before it, and the module goes before the
  // holder's library reference is given up.
  instances_.clear();
  module_.reset();
  if (sound_holder_) platform::release_library(sound_holder_);
  if (!sound_log_.empty()) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove(sound_log_, error);
  }
}

void Session::run_steps() {
  check_panel();  // what installing the instances called
  bool updated = false;
  for (const Step& step : options_.steps) {
    // Looked up anew for each step, as a step may change which instance is current. The instances
    // are held by pointer, so the reference stays valid even when an install makes the vector
    // grow.
    GaugeInstance& target = instance();
    switch (step.kind) {
      case Step::set:
        panel_.set_token(step.token, step.value);
        break;
      case Step::update:
        for (int i = 0; i < step.count; ++i) target.cycle();
        // Set even for a count of 0, so --update 0 runs nothing and also suppresses the closing
        // cycle.
        updated = true;
        break;
      case Step::update_all:
        for (auto& each : instances_) each->cycle();
        updated = true;
        break;
      case Step::pass:
        target.update_pass();
        updated = true;
        break;
      case Step::service:
        target.service(step.count);
        break;
      case Step::click:
        target.click(step.x, step.y);
        break;
      case Step::hold:
        target.hold(step.x, step.y, step.count);
        break;
      case Step::drag:
        target.drag(step.x, step.y);
        break;
      case Step::press:
        target.press(step.x, step.y);
        break;
      case Step::move:
        target.move(step.x, step.y);
        break;
      case Step::release:
        target.release();
        break;
      case Step::kill:
        // The instances stay in the list after this, so their numbers do not shift and later steps
        // can still address them.
        for (auto& each : instances_) each->kill();
        break;
      case Step::install:
        instances_.push_back(std::make_unique<GaugeInstance>(*module_));
        // A new instance becomes the current one, and later steps act on it until another is
        // selected.
        current_ = instances_.size() - 1;
        break;
      case Step::select_instance:
        // From the command line's numbering, which starts at 1, to an index; parsing has already
        // checked the range.
        current_ = static_cast<std::size_t>(step.count - 1);
        break;
    }
    // Checked after each step, so a refused call ends the run before the next step acts on the
    // gauge.
    check_panel();
  }
  // A run of only --set or mouse steps still gets one cycle, so the document shows their effect.
  // Raw service codes and --kill do not count as updates either.
  if (!updated && !options_.no_cycle) instance().cycle();
  check_panel();
}

// A refused call is reported first, in the panel's own words. Omitted key events end the run
// because the list shown would otherwise be incomplete without saying so.
void Session::check_panel() const {
  if (!panel_.refused_call().empty()) throw HostError(panel_.refused_call());
  if (panel_.key_events_omitted() > 0)
    throw HostError("the gauge sent more than " + std::to_string(KEY_EVENT_LIMIT) +
                    " key events, the most one run keeps");
}

}  // namespace host
