#include "panel_commands.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "arguments.h"
#include "cockpit.h"
#include "commands.h"
#include "fonts.h"
#include "output_file.h"
#include "panel_document.h"
#include "steps.h"
#include "webp_encoder.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

constexpr double LONGEST_FLIGHT_SECONDS = 3600;
constexpr double LARGEST_SCALE = 8;

// A step on the panel: the probe's steps, the mouse ones aimed at a gauge
// by its line name ("gauge03:120,40").
struct PanelStep {
  enum Kind { set, update, click, hold, drag, press, move, release } kind = set;
  std::string gauge = {};
  ID token = 0;
  double value = 0;
  int x = 0, y = 0, count = 1;
};

struct PanelOptions {
  std::string gauges_dir;
  std::optional<std::string> script;
  std::optional<double> at;
  std::optional<double> seconds;
  double scale = 1;
  std::vector<PanelStep> steps;
  std::optional<std::string> out;
  bool json = false;
  Lighting lighting = Lighting::day;
};

// "NAME:REST" of a step aimed at a gauge.
std::pair<std::string, std::string> aimed(const std::string& option, const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0)
    throw HostError(option + ": '" + text + "' does not name its gauge, as gauge03:" + text);
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// The whole run is bounded as the probe's is: its steps, its panel cycles
// (each mouse step and each repeat of a hold runs a repeat period) and its
// hold repeats in all.
void check_panel_run_limits(const std::vector<PanelStep>& steps) {
  if (steps.size() > MOST_STEPS)
    throw HostError("more than " + std::to_string(MOST_STEPS) + " steps, the most one run takes");
  long cycles = 0, repeats = 0;
  for (const PanelStep& step : steps) {
    if (step.kind == PanelStep::update) cycles += step.count;
    if (step.kind == PanelStep::hold) repeats += step.count;
    if (step.kind != PanelStep::update && step.kind != PanelStep::set) cycles += model::REPEAT_CYCLES;
  }
  cycles += repeats * model::REPEAT_CYCLES;
  if (repeats > MOST_RUN_REPEATS)
    throw HostError("the holds ask for more than " + std::to_string(MOST_RUN_REPEATS) + " repeats in all, the most one run does");
  if (cycles > MOST_RUN_CYCLES)
    throw HostError("the steps ask for more than " + std::to_string(MOST_RUN_CYCLES) +
                    " panel cycles in all, the most one run does");
}

double seconds_operand(const std::string& option, const std::string& text) {
  const double value = parse_number(text, option);
  if (!(value >= 0 && value <= LONGEST_FLIGHT_SECONDS))
    throw HostError(option + ": '" + text + "' is not a time from 0 to " + std::to_string(static_cast<int>(LONGEST_FLIGHT_SECONDS)) + " seconds");
  return value;
}

PanelOptions parse_panel_options(const std::vector<std::string>& args, bool flying) {
  PanelOptions options;
  options.gauges_dir = default_gauges_dir();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto operand = [&]() -> const std::string& {
      const std::string& text = operand_after(args, i);
      ++i;
      return text;
    };
    if (arg == "--gauges") {
      options.gauges_dir = operand();
    } else if (arg == "--script") {
      options.script = operand();
    } else if (arg == "--at" && !flying) {
      options.at = seconds_operand(arg, operand());
    } else if (arg == "--seconds" && flying) {
      options.seconds = seconds_operand(arg, operand());
    } else if (arg == "--scale") {
      const std::string& text = operand();
      options.scale = parse_number(text, arg);
      if (!(options.scale > 0 && options.scale <= LARGEST_SCALE))
        throw HostError("--scale: '" + text + "' is not a scale above 0 and at most 8");
    } else if (arg == "--out") {
      options.out = operand();
      if (options.out->empty()) throw HostError("--out needs a file name");
    } else if (arg == "--json" && !flying) {
      options.json = true;
    } else if (arg == "--night") {
      options.lighting = Lighting::night;
    } else if (arg == "--set" && !flying) {
      const std::string& assignment = operand();
      const auto equals = assignment.find('=');
      if (equals == std::string::npos) throw HostError("--set: '" + assignment + "' is not TOKEN=VALUE");
      PanelStep step{PanelStep::set};
      const std::string name = assignment.substr(0, equals);
      if (const model::TokenInfo* token = model::find_token(name))
        step.token = token->token;
      else
        step.token = static_cast<ID>(parse_integer(name, "--set token", 0, 0xFFFFFFFFL));
      step.value = parse_number(assignment.substr(equals + 1), "--set value");
      options.steps.push_back(step);
    } else if (arg == "--update" && !flying) {
      PanelStep step{PanelStep::update};
      if (has_plain_operand(args, i)) step.count = parse_int(operand(), "--update", 0, COUNT_LIMIT);
      options.steps.push_back(step);
    } else if ((arg == "--click" || arg == "--drag" || arg == "--press" || arg == "--move") && !flying) {
      const auto [gauge, rest] = aimed(arg, operand());
      PanelStep step{arg == "--click"  ? PanelStep::click
                     : arg == "--drag" ? PanelStep::drag
                     : arg == "--press" ? PanelStep::press
                                        : PanelStep::move,
                     gauge};
      const Point point = parse_point(rest, arg);
      step.x = point.x;
      step.y = point.y;
      options.steps.push_back(step);
    } else if (arg == "--hold" && !flying) {
      const auto [gauge, rest] = aimed(arg, operand());
      const auto fields = split(rest, ',');
      if (fields.size() != 3) throw HostError("--hold: '" + rest + "' is not X,Y,N");
      PanelStep step{PanelStep::hold, gauge};
      const Point point = parse_point(fields[0] + "," + fields[1], arg);
      step.x = point.x;
      step.y = point.y;
      step.count = parse_int(fields[2], "--hold repeats", 0, COUNT_LIMIT);
      options.steps.push_back(step);
    } else if (arg == "--release" && !flying) {
      PanelStep step{PanelStep::release, operand()};
      options.steps.push_back(step);
    } else {
      throw HostError("unknown option '" + arg + "'");
    }
  }
  check_panel_run_limits(options.steps);
  return options;
}

void check_output(const std::optional<std::string>& out, const std::string& kind) { check_out_option(out, kind); }

std::optional<panel::FlightScript> script_of(const PanelOptions& options) {
  if (!options.script) return std::nullopt;
  return panel::read_flight_script(*options.script);
}

void run_step(panel::Cockpit& cockpit, const PanelStep& step) {
  switch (step.kind) {
    case PanelStep::set:
      cockpit.set_token(step.token, step.value);
      return;
    case PanelStep::update:
      for (int i = 0; i < step.count; ++i) cockpit.cycle();
      return;
    default:
      break;
  }
  panel::PlacedGauge& gauge = cockpit.gauge(step.gauge);
  switch (step.kind) {
    case PanelStep::click: cockpit.click(gauge, step.x, step.y); break;
    case PanelStep::hold: cockpit.hold(gauge, step.x, step.y, step.count); break;
    case PanelStep::drag: cockpit.drag(gauge, step.x, step.y); break;
    case PanelStep::press: cockpit.press(gauge, step.x, step.y); break;
    case PanelStep::move: cockpit.move(gauge, step.x, step.y); break;
    case PanelStep::release: cockpit.release(gauge); break;
    default: break;
  }
}

}  // namespace

std::string default_gauges_dir() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "gauges";
  return (program.parent_path().parent_path() / "gauges").string();
}

namespace {

struct FontCachesReleasedAtEnd {
  ~FontCachesReleasedAtEnd() { release_font_caches(); }
};

}  // namespace

int panel_command(const std::string& panel_file, const std::vector<std::string>& args) {
  const FontCachesReleasedAtEnd release;
  const PanelOptions options = parse_panel_options(args, false);
  if (options.json && options.out) throw HostError("--json prints the document in place of --out");
  if (!options.json) check_output(options.out, "png");
  const panel::PanelFile file = panel::read_panel_file(panel_file);
  panel::Cockpit cockpit(file, options.gauges_dir, script_of(options));
  PanelPicture picture = picture_of(cockpit, options.scale);
  cockpit.run_until(options.at.value_or(0));
  for (const PanelStep& step : options.steps) run_step(cockpit, step);
  if (options.json) {
    write_standard_output(panel_text(panel_document(cockpit, picture)), "the panel document");
    return 0;
  }
  write_png_output(picture.draw(options.lighting), *options.out);
  return 0;
}

int fly_command(const std::string& panel_file, const std::vector<std::string>& args) {
  const FontCachesReleasedAtEnd release;
  const PanelOptions options = parse_panel_options(args, true);
  if (!options.script) throw HostError("--script FILE is missing");
  if (!options.seconds) throw HostError("--seconds N is missing");
  check_output(options.out, "webp");
  const panel::PanelFile file = panel::read_panel_file(panel_file);
  panel::Cockpit cockpit(file, options.gauges_dir, script_of(options));
  PanelPicture picture = picture_of(cockpit, options.scale);
  WebpAnimation animation(picture.width(), picture.height(), model::PANEL_RATE);
  // A long flight is interrupted more often than a picture: its temporary is
  // there from the first frame, so that an interrupt at any frame removes it.
  std::optional<OutputInProgress> out;
  try {
    out.emplace(*options.out);
  } catch (const HostError& e) {
    throw HostError(std::string("--out ") + e.what());
  }
  // Frame k is the panel after the cycle of the moment k / 18 s, as
  // `panel --at` draws it.
  const long frames = std::max(1L, std::lround(*options.seconds * model::PANEL_RATE));
  for (long frame = 0; frame < frames; ++frame) {
    cockpit.cycle();
    animation.add(picture.draw(options.lighting));
  }
  const std::vector<std::uint8_t> bytes = animation.finish();
  try {
    out->commit(bytes);
  } catch (const HostError& e) {
    throw HostError(std::string("--out ") + e.what());
  }
  return 0;
}

}  // namespace host
