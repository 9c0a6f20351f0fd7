/*
 * Collects the options of a live panel, reads the panel and its script, and hands them to the
 * server. The options are parsed first, so that a mistyped one is refused before a file is read,
 * and the command returns once serve_panel does.
 */
#include "serve_command.h"

#include <iostream>
#include <optional>
#include <tuple>

#include "arguments.h"
#include "host_error.h"
#include "panel_commands.h"
#include "panel_file.h"
#include "requests.h"
#include "server.h"

namespace host {

namespace {

// Quoted in the refusal below; the defaults in use are `host` and `port` in ServeOptions, so
// change them together.
constexpr const char* DEFAULT_LISTEN = "127.0.0.1:8018";

struct ServeOptions {
  std::string gauges_dir;
  std::optional<std::string> script;
  std::string host = "127.0.0.1";
  int port = 8018;
  double sharpness = 1;
};

// ADDRESS:PORT, an IPv6 address in brackets ([::1]:8018).
std::pair<std::string, int> parse_listen(const std::string& text) {
  const bool bracketed = text.starts_with('[');
  const auto close = bracketed ? text.find(']') : std::string::npos;
  // In [::1]:8018 the bracket closes at 4, the colon is at 5 and the address is the three
  // characters from 1. Without brackets the last colon divides. A missing bracket stays npos, as
  // adding 1 would wrap it to 0.
  const auto colon = bracketed ? (close == std::string::npos ? close : close + 1) : text.rfind(':');
  // The last test refuses an empty address: the colon is at 0 in :8018 and at 2 in []:8018.
  if (colon == std::string::npos || colon >= text.size() || text[colon] != ':' || colon == (bracketed ? 2u : 0u))
    throw HostError("--listen: '" + text + "' is not ADDRESS:PORT, as " + DEFAULT_LISTEN + " or [::1]:8018");
  const std::string host = bracketed ? text.substr(1, close - 1) : text.substr(0, colon);
  return {host, parse_int(text.substr(colon + 1), "--listen port", 0, 65535)};
}

ServeOptions parse_serve_options(const std::vector<std::string>& args) {
  ServeOptions options;
  options.gauges_dir = default_gauges_dir();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--gauges") {
      // The operand is looked up from the option's own index, and the increment then steps over
      // it. A repeated option replaces the earlier one.
      options.gauges_dir = operand_after(args, i++);
    } else if (arg == "--script") {
      options.script = operand_after(args, i++);
    } else if (arg == "--sharpness") {
      const std::string& text = operand_after(args, i++);
      options.sharpness = parse_number(text, arg);
      // The message spells out the upper limit, so it has to follow LARGEST_SHARPNESS.
      if (!(options.sharpness >= 1 && options.sharpness <= serve::LARGEST_SHARPNESS))
        throw HostError("--sharpness: '" + text + "' is not a factor from 1 to 4");
    } else if (arg == "--listen") {
      std::tie(options.host, options.port) = parse_listen(operand_after(args, i++));
    } else {
      throw HostError("unknown option '" + arg + "'");
    }
  }
  return options;
}

}  // namespace

int serve_command(const std::string& panel_path, const std::vector<std::string>& args) {
  const ServeOptions options = parse_serve_options(args);
  const panel::PanelFile file = panel::read_panel_file(panel_path, std::cerr);
  std::optional<panel::FlightScript> script;
  if (options.script) script = panel::read_flight_script(*options.script);
  serve::serve_panel(file, options.gauges_dir, std::move(script), options.host, options.port, options.sharpness);
  return 0;
}

}  // namespace host
