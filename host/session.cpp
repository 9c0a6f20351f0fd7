/*
 * Turns command-line arguments into a list of steps, carries them out on a gauge module attached
 * to a panel, and writes the resulting state as JSON. parse_steps checks the whole line before it
 * returns, so a bad argument throws before a Session can load a module. The Session constructor
 * sets up the sound library, the module and its instances in that order, and the destructor undoes
 * this in reverse. run_steps then acts on the shared panel and the current instance, and
 * probe_document reads the state left behind, so it belongs after run_steps.
 */
#include "session.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform_library.h"

namespace host {

namespace {

// Takes nan, inf and -inf by exact spelling; others that from_chars knows, such as infinity, fail
// the isfinite test. The parse must reach the end of the text, so 12abc is refused although 12
// parses.
double parse_number(const std::string& text, const std::string& what) {
  if (text == "nan") return std::nan("");
  if (text == "inf") return HUGE_VAL;
  if (text == "-inf") return -HUGE_VAL;
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value))
    throw HostError(what + ": '" + text + "' is not a number");
  return value;
}

// Both bounds are inclusive. Digits that overflow a long are an error from from_chars and get the
// same message as a value outside the range.
long parse_integer(const std::string& text, const std::string& what, long lowest, long highest) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < lowest || value > highest)
    throw HostError(what + ": '" + text + "' is not a whole number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest));
  return value;
}

// Empty parts are kept, so "5," gives "5" and "", and an empty text gives one empty part. Callers
// can therefore check the number of fields and leave the empty ones to the number parsers.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    // For the last part at is npos; substr cuts the oversized length to what is left.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

constexpr long COORDINATE_LIMIT = 100000;
constexpr long COUNT_LIMIT = 1000000;

}  // namespace

SessionOptions parse_steps(const std::vector<std::string>& args,
                           const std::function<int(const std::vector<std::string>&, std::size_t)>& other) {
  SessionOptions options;
  bool stepped = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Steps i onto the operand, so the loop goes on after it. arg stays bound to the option
    // itself, which keeps its name in later messages.
    auto operand = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw HostError(arg + " needs an argument");
      return args[++i];
    };
    auto point = [&](const std::string& text, std::size_t parts) {
      auto fields = split(text, ',');
      if (fields.size() != parts) throw HostError(arg + ": '" + text + "' is not " + (parts == 2 ? "X,Y" : "X,Y,N"));
      return fields;
    };
    if (arg == "--set") {
      const std::string& assignment = operand();
      // Splits at the first equals sign: 12=0.5 sets token 12 to 0.5, while 12=3=4 fails because
      // "3=4" is not a number.
      const auto equals = assignment.find('=');
      if (equals == std::string::npos) throw HostError("--set: '" + assignment + "' is not TOKEN=VALUE");
      Step step{Step::set};
      step.token = static_cast<ID>(parse_integer(assignment.substr(0, equals), "--set token", 0, 0xFFFFFFFFL));
      step.value = parse_number(assignment.substr(equals + 1), "--set value");
      options.steps.push_back(step);
    } else if (arg == "--update") {
      Step step{Step::update};
      // The count is optional. A next argument that is empty or starts with a dash is left for the
      // loop, and the step keeps its default count of 1.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
        step.count = static_cast<int>(parse_integer(args[++i], "--update", 0, COUNT_LIMIT));
      options.steps.push_back(step);
    } else if (arg == "--click" || arg == "--drag") {
      auto fields = point(operand(), 2);
      Step step{arg == "--click" ? Step::click : Step::drag};
      step.x = static_cast<int>(parse_integer(fields[0], arg + " x", -COORDINATE_LIMIT, COORDINATE_LIMIT));
      step.y = static_cast<int>(parse_integer(fields[1], arg + " y", -COORDINATE_LIMIT, COORDINATE_LIMIT));
      options.steps.push_back(step);
    } else if (arg == "--hold") {
      auto fields = point(operand(), 3);
      Step step{Step::hold};
      step.x = static_cast<int>(parse_integer(fields[0], "--hold x", -COORDINATE_LIMIT, COORDINATE_LIMIT));
      step.y = static_cast<int>(parse_integer(fields[1], "--hold y", -COORDINATE_LIMIT, COORDINATE_LIMIT));
      step.count = static_cast<int>(parse_integer(fields[2], "--hold repeats", 0, COUNT_LIMIT));
      options.steps.push_back(step);
    } else if (arg == "--kill") {
      options.steps.push_back({Step::kill});
    } else if (arg == "--instances") {
      // The options that leave by continue do not set stepped, so they may stand before
      // --instances.
      if (stepped) throw HostError("--instances must come before every other step");
      options.instances = static_cast<int>(parse_integer(operand(), "--instances", 1, 64));
      continue;
    } else if (arg == "--instance") {
      Step step{Step::select_instance};
      step.count = static_cast<int>(parse_integer(operand(), "--instance", 1, 64));
      options.steps.push_back(step);
    } else if (arg == "--sound-library") {
      options.sound_library = operand();
      continue;
    } else if (arg == "--sound-holder") {
      options.sound_holder = true;
      continue;
    } else {
      // The count from other includes the argument at i. If it took 2, i moves on by 1 here and by
      // 1 more in the loop header.
      const int taken = other ? other(args, i) : 0;
      if (taken <= 0) throw HostError("unknown step '" + arg + "'");
      i += static_cast<std::size_t>(taken - 1);
      continue;
    }
    stepped = true;
  }
  // Instances are numbered from 1, so --instances 2 allows --instance 2 and refuses --instance 3.
  for (const Step& step : options.steps)
    if (step.kind == Step::select_instance && step.count > options.instances)
      throw HostError("--instance " + std::to_string(step.count) + ": only " + std::to_string(options.instances) +
                      " installed");
  if (options.sound_holder && !options.sound_library) throw HostError("--sound-holder needs --sound-library");
  return options;
}

Session::Session(const std::string& module_path, const SessionOptions& options) : options_(options) {
  if (options_.sound_library) {
    std::error_code error;
    // An absolute path keeps its meaning if the working directory changes before the variable is
    // read.
    const auto absolute = std::filesystem::absolute(*options_.sound_library, error).string();
#if defined(_WIN32)
    _putenv_s("GAUGESOUND_LIBRARY", absolute.c_str());
#else
    setenv("GAUGESOUND_LIBRARY", absolute.c_str(), 1);
#endif
    // The holder's reference is taken before the module loads, so the library is already present
    // when the module starts.
    if (options_.sound_holder) {
      sound_holder_ = platform::load_library("GaugeSound");
      if (!sound_holder_) throw HostError("--sound-library: " + *options_.sound_library + " cannot be loaded");
    }
  }
  // A constructor that throws never reaches its destructor, so the holder's reference has to be
  // given back here.
  try {
    module_ = std::make_unique<GaugeModule>(module_path, panel_);
  } catch (...) {
    if (sound_holder_) platform::release_library(sound_holder_);
    throw;
  }
  for (int i = 0; i < options_.instances; ++i) instances_.push_back(std::make_unique<GaugeInstance>(*module_));
  // The last instance installed is the current one until a step selects another: with three, index
  // 2. This relies on parse_steps demanding at least one.
  current_ = instances_.size() - 1;
}

// Instances refer to the module, so they go first. Left to the members' own destructors, both
// would outlive the release of the sound library below.
Session::~Session() {
  instances_.clear();
  module_.reset();
  if (sound_holder_) platform::release_library(sound_holder_);
}

void Session::run_steps() {
  bool updated = false;
  for (const Step& step : options_.steps) {
    // Looked up afresh for each step, so a selection takes effect from the step after it.
    GaugeInstance& target = instance();
    switch (step.kind) {
      case Step::set:
        panel_.set_token(step.token, step.value);
        break;
      case Step::update:
        for (int i = 0; i < step.count; ++i) target.cycle();
        // Set even when the count is 0, so --update 0 also suppresses the closing cycle below.
        updated = true;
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
      case Step::kill:
        // Acts on all instances, unlike the mouse and update steps, which touch the current one.
        for (auto& each : instances_) each->kill();
        break;
      case Step::select_instance:
        current_ = static_cast<std::size_t>(step.count - 1);
        break;
    }
  }
  // Without an update step the current instance still gets one cycle, so that set values and
  // clicks can show in its state.
  if (!updated) instance().cycle();
}

std::string json_number(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  // to_chars writes no terminator, so the string is built from the range it filled.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "null";
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 up do not turn negative and pass the control character test;
  // UTF-8 text goes through unchanged. A byte of 0x1F becomes a six-character escape.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

namespace {

const char* kind_name(ElementType type) {
  switch (type) {
    case ELEMENT_TYPE_STATIC_IMAGE: return "static_image";
    case ELEMENT_TYPE_NEEDLE: return "needle";
    case ELEMENT_TYPE_STRING: return "string";
    case ELEMENT_TYPE_SLIDER: return "slider";
    case ELEMENT_TYPE_ICON: return "icon";
    case ELEMENT_TYPE_SPRITE: return "sprite";
  }
  return "unknown";
}

std::string pair(double a, double b) {
  std::string out = "[";
  out += json_number(a);
  out += ", ";
  out += json_number(b);
  out += "]";
  return out;
}
std::string resource(ID id) { return id == NO_RESOURCE ? "null" : std::to_string(id); }

}  // namespace

// Mixes three sources: fixed data from the module, element state from the current instance, and
// events and variables from the panel. The commas are placed by hand through first, which must be
// reset before each list.
std::string probe_document(Session& session) {
  GaugeModule& module = session.module();
  GaugeInstance& instance = session.instance();
  // The first element's bitmap gives the gauge its size, so the module needs at least one element.
  // If no bitmap is found the size is written as 0, 0.
  const Bitmap* background = module.bitmap(module.elements().front()->resource_id);
  std::string out = "{\"gauge\": " + json_string(module.name());
  out += ", \"size\": [" + std::to_string(background ? background->width : 0) + ", " +
         std::to_string(background ? background->height : 0) + "]";
  const char* tooltip = module.tooltip();
  out += ", \"tooltip\": " + (tooltip ? json_string(tooltip) : std::string("null"));
  out += ",\n \"elements\": [";
  bool first = true;
  for (const ElementState& state : instance.elements()) {
    const ELEMENT_HEADER* e = state.element;
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"kind\": \"" + std::string(kind_name(e->element_type)) + "\", \"resource\": " + resource(e->resource_id);
    out += ", \"position\": [" + std::to_string(e->position.x) + ", " + std::to_string(e->position.y) + "]";
    out += ", \"offset\": [" + std::to_string(e->offset.x) + ", " + std::to_string(e->offset.y) + "]";
    out += ", \"flags\": " + std::to_string(e->image_flags);
    out += ", \"visible\": " + std::string(state.visible ? "true" : "false");
    // Each kind adds the fields that have a meaning for it; a static image has none beyond the
    // common ones.
    switch (e->element_type) {
      case ELEMENT_TYPE_NEEDLE:
        out += ", \"value\": " + json_number(state.values[0]) + ", \"angle\": " + json_number(state.angle);
        break;
      case ELEMENT_TYPE_SLIDER:
        out += ", \"values\": " + pair(state.values[0], state.values[1]) +
               ", \"shift\": " + pair(state.shift.dx, state.shift.dy);
        break;
      case ELEMENT_TYPE_SPRITE:
        out += ", \"values\": [" + json_number(state.values[0]) + ", " + json_number(state.values[1]) + ", " +
               json_number(state.values[2]) + "], \"shift\": " + pair(state.shift.dx, state.shift.dy) +
               ", \"rotation\": " + json_number(state.rotation);
        break;
      case ELEMENT_TYPE_ICON:
        out += ", \"value\": " + json_number(state.values[0]) + ", \"image\": " + std::to_string(state.image) +
               ", \"resource_drawn\": " + resource(state.resource_drawn);
        break;
      case ELEMENT_TYPE_STRING:
        out += ", \"text\": " + json_string(state.text);
        break;
      case ELEMENT_TYPE_STATIC_IMAGE:
        break;
    }
    out += "}";
  }
  out += "],\n \"mouse_areas\": [";
  first = true;
  for (const MOUSERECT* rect : module.mouse_rects()) {
    // Other rectangle types carry no area to report and are passed over.
    if (rect->rect_type != MOUSE_RECT_CHILD) continue;
    const PIXBOX& b = rect->relative_box;
    out += first ? "" : ", ";
    first = false;
    out += "{\"box\": [" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.width) + ", " +
           std::to_string(b.height) + "], \"cursor\": " + std::to_string(rect->cursor) +
           ", \"flags\": " + std::to_string(rect->mouse_flags) + "}";
  }
  out += "],\n \"key_events\": [";
  first = true;
  for (const KeyEvent& event : session.panel().key_events()) {
    out += first ? "" : ", ";
    first = false;
    out += "{\"event\": " + std::to_string(event.event) + ", \"value\": " + std::to_string(event.value) + "}";
  }
  out += "],\n \"named_variables\": {";
  first = true;
  for (const auto& [name, variable] : session.panel().named_variables()) {
    out += first ? "" : ", ";
    first = false;
    out += json_string(name) + ": " + json_number(Panel::named_value(variable));
  }
  out += "},\n \"sound\": {\"loaded\": ";
  out += platform::find_library("GaugeSound") ? "true" : "false";
  out += "}";
  // The frame key is left out altogether when the module has no frame state, so a reader must not
  // count on it.
  if (const FRAME_STATE* frame = module.frame_state()) {
    out += ",\n \"frame\": {\"first_draw\": " + std::string(frame->first_draw_flag ? "true" : "false") +
           ", \"sound_references\": " + std::to_string(frame->sound_references) + "}";
  }
  out += ",\n \"instances\": " + std::to_string(session.instances().size()) + "}\n";
  return out;
}

}  // namespace host
