/*
 * Runs a panel file in a cockpit and turns what it shows into a PNG, a JSON document or a WebP
 * animation. Both commands parse their options, build the cockpit and then its picture, and
 * compare the output with the run's inputs before any time passes. panel then runs to one moment,
 * carries out its steps and draws or prints once. fly cycles the cockpit once per frame and passes
 * each picture to the encoder, whose bytes go through FlightFile into an output that is committed
 * last.
 */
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
#include "webp_animation.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// The refusal in scale_operand spells this number out, so the two change together.
constexpr double LARGEST_SCALE = 8;

// The optionals keep an option that was not given apart from one given as 0: panel takes a missing
// `at` as 0, while fly refuses a missing `seconds`.
struct PanelOptions {
  std::string gauges_dir;
  std::optional<std::string> script;
  std::optional<double> at;
  std::optional<double> seconds;
  double scale = 1;
  std::vector<Step> steps;
  std::optional<std::string> out;
  bool json = false;
  Lighting lighting = Lighting::day;
  double panel_light = FULL_PANEL_LIGHT;
  std::vector<std::string> windows;  // --window: those alone, hidden or not
};

double seconds_operand(const std::string& option, const std::string& text) {
  const double value = parse_number(text, option);
  // Written as a negated range, so that a NaN, for which both comparisons are false, would be
  // refused too.
  if (!(value >= 0 && value <= panel::LONGEST_FLIGHT_SECONDS))
    throw HostError(option + ": '" + text + "' is not a time from 0 to " +
                    std::to_string(static_cast<int>(panel::LONGEST_FLIGHT_SECONDS)) + " seconds");
  return value;
}

double scale_operand(const std::string& text) {
  const double scale = parse_number(text, "--scale");
  // Zero is refused, as it would leave a picture without size; the negated form also catches a
  // NaN.
  if (!(scale > 0 && scale <= LARGEST_SCALE))
    throw HostError("--scale: '" + text + "' is not a scale above 0 and at most 8");
  return scale;
}

// Takes one of the panel commands' own options (fly's when `flying`);
// returns how many arguments it took, 0 for one it does not know.
int take_panel_option(PanelOptions& options, const std::vector<std::string>& args, std::size_t i, bool flying) {
  const std::string& arg = args[i];
  if (arg == "--night") {
    options.lighting = Lighting::night;
    return 1;
  }
  // --json, like --at below, belongs to panel alone; given to fly it falls through to the 0 at the
  // end.
  if (arg == "--json" && !flying) {
    options.json = true;
    return 1;
  }
  if (arg == "--out")
    options.out = out_operand(args, i);
  else if (arg == "--gauges")
    options.gauges_dir = operand_after(args, i);
  else if (arg == "--script")
    options.script = operand_after(args, i);
  else if (arg == "--at" && !flying)
    options.at = seconds_operand(arg, operand_after(args, i));
  else if (arg == "--seconds" && flying)
    options.seconds = seconds_operand(arg, operand_after(args, i));
  else if (arg == "--scale")
    options.scale = scale_operand(operand_after(args, i));
  else if (arg == "--window")
    options.windows.push_back(operand_after(args, i));
  else if (arg == "--panel-light")
    options.panel_light = parse_panel_light(operand_after(args, i), arg);
  else
    return 0;
  // The option and its operand; the flags above returned 1.
  return 2;
}

// fly takes no steps: the script flies the panel.
PanelOptions parse_panel_options(const std::vector<std::string>& args, bool flying) {
  PanelOptions options;
  // Set before the arguments are read, so that --gauges replaces it.
  options.gauges_dir = default_gauges_dir();
  // Called for the arguments that the parser does not take itself. It holds `options` by
  // reference, which is sound because the parsing ends within this function.
  const OtherArguments take = [&options, flying](const std::vector<std::string>& all, std::size_t i) {
    return take_panel_option(options, all, i, flying);
  };
  if (flying)
    parse_options(args, take);
  else
    options.steps = parse_steps(args, PANEL_STEPS, take).steps;
  return options;
}

std::optional<panel::FlightScript> script_of(const PanelOptions& options) {
  if (!options.script) return std::nullopt;
  return panel::read_flight_script(*options.script);
}

// The files a panel's run reads, which its output must not replace.
std::vector<std::string> run_inputs(const std::string& panel_file, const PanelOptions& options,
                                    const panel::Cockpit& cockpit) {
  std::vector<std::string> inputs{panel_file};
  if (options.script) inputs.push_back(*options.script);
  // The modules' paths come from the placed gauges, so the cockpit must be built before this list
  // can be made.
  for (const panel::PlacedGauge& gauge : cockpit.gauges()) inputs.push_back(gauge.module->path());
  return inputs;
}

// Set and update act on the whole panel and return from the first switch. The other kinds leave it
// by its default and are carried out on the gauge the step names.
void run_step(panel::Cockpit& cockpit, const Step& step) {
  switch (step.kind) {
    case Step::set: cockpit.set_token(step.token, step.value); return;
    case Step::update:
      for (int i = 0; i < step.count; ++i) cockpit.cycle();
      return;
    default:
      break;
  }
  panel::PlacedGauge& gauge = cockpit.gauge(step.gauge);
  switch (step.kind) {
    case Step::click: cockpit.click(gauge, step.x, step.y); break;
    case Step::hold: cockpit.hold(gauge, step.x, step.y, step.count); break;
    case Step::drag: cockpit.drag(gauge, step.x, step.y); break;
    case Step::press: cockpit.press(gauge, step.x, step.y); break;
    case Step::move: cockpit.move(gauge, step.x, step.y); break;
    case Step::release: cockpit.release(gauge); break;
    default: break;
  }
}

// The steps in order; a --set after the panel's last cycle is followed by
// one more, the clock standing, so that the gauges show what was set.
void run_steps(panel::Cockpit& cockpit, const std::vector<Step>& steps) {
  // The cycle count at the latest --set. If that is 5 and --update 2 follows, the count ends at 7
  // and no refresh is needed; with --set last it is still 5 and the panel is refreshed. Without a
  // --set it stays empty, which equals no count.
  std::optional<long> set_at_cycle;
  for (const Step& step : steps) {
    run_step(cockpit, step);
    if (step.kind == Step::set) set_at_cycle = cockpit.cycles();
  }
  if (set_at_cycle == cockpit.cycles()) cockpit.refresh();
}

// The flight's animation written into its file as it comes.
class FlightFile : public AnimationSink {
 public:
  explicit FlightFile(OutputInProgress& out) : out_(out) {}
  void append(std::span<const std::uint8_t> bytes) override {
    on_out_option([&] { out_.append(bytes.data(), bytes.size()); });
  }
  void rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    on_out_option([&] { out_.rewrite(offset, bytes.data(), bytes.size()); });
  }

 private:
  // Not owned: the output must outlive this sink, so fly_command declares it first.
  OutputInProgress& out_;
};

}  // namespace

// Follows Linux's link to the running program: /opt/host/bin/gauge-host gives /opt/host/gauges.
// Where the link cannot be read, the result is "gauges" in the current folder.
std::string default_gauges_dir() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "gauges";
  return (program.parent_path().parent_path() / "gauges").string();
}

int panel_command(const std::string& panel_file, const std::vector<std::string>& args) {
  // Declared first and so destroyed last, after the cockpit and the picture.
  const FontCachesReleasedAtEnd release;
  const PanelOptions options = parse_panel_options(args, false);
  if (options.json && options.out) throw HostError("--json prints the document in place of --out");
  if (!options.json) check_out_option(options.out, "png");
  const panel::PanelFile file = panel::shown_windows(panel::read_panel_file(panel_file, std::cerr), options.windows);
  panel::Cockpit cockpit(file, options.gauges_dir, script_of(options));
  // Compared before the run, so that a clash is refused without the work of flying and drawing.
  if (options.out) check_out_is_no_input(*options.out, run_inputs(panel_file, options, cockpit));
  PanelPicture picture = picture_of(cockpit, options.scale);
  panel::print_warnings(std::cerr, file.path, placement_warnings(cockpit, picture.places()));
  cockpit.run_until(options.at.value_or(0));
  // The steps start from the moment --at reached: --at 10 --update 2 shows the panel two cycles
  // after the tenth second.
  run_steps(cockpit, options.steps);
  if (options.json) {
    write_standard_output(panel_text(panel_document(cockpit, picture.places())), "the panel document");
    return 0;
  }
  write_png_output(picture.draw(options.lighting, options.panel_light), *options.out);
  return 0;
}

int fly_command(const std::string& panel_file, const std::vector<std::string>& args) {
  const FontCachesReleasedAtEnd release;
  const PanelOptions options = parse_panel_options(args, true);
  if (!options.script) throw HostError("--script FILE is missing");
  if (!options.seconds) throw HostError("--seconds N is missing");
  check_out_option(options.out, "webp");
  const panel::PanelFile file = panel::shown_windows(panel::read_panel_file(panel_file, std::cerr), options.windows);
  panel::Cockpit cockpit(file, options.gauges_dir, script_of(options));
  check_out_is_no_input(*options.out, run_inputs(panel_file, options, cockpit));
  PanelPicture picture = picture_of(cockpit, options.scale);
  panel::print_warnings(std::cerr, file.path, placement_warnings(cockpit, picture.places()));
  // A long flight is interrupted more often than a picture: its temporary is
  // there from the start, so that an interrupt at any frame removes it, and
  // the frames go into it as they are encoded.
  std::optional<OutputInProgress> out;
  on_out_option([&] { out.emplace(*options.out); });
  FlightFile file_sink(*out);
  WebpAnimationWriter animation(picture.width(), picture.height(), model::PANEL_RATE, file_sink, encoding_threads());
  // Frame k is the panel after the cycle of the moment k / 18 s, as
  // `panel --at` draws it.
  const long frames = std::max(1L, std::lround(*options.seconds * model::PANEL_RATE));
  // Carries the changed rectangles of each frame from the picture to the encoder.
  std::vector<PixelRect> changed;
  for (long frame = 0; frame < frames; ++frame) {
    // The cycle comes before the drawing, so the first frame already shows gauges that have run
    // once.
    cockpit.cycle();
    const Image& now = picture.update(options.lighting, options.panel_light, changed);
    animation.add(now, changed);
  }
  // Finishing may still write through the sink, so it comes before the commit. A flight that
  // throws earlier does not reach the commit.
  animation.finish();
  on_out_option([&] { out->commit(); });
  return 0;
}

}  // namespace host
