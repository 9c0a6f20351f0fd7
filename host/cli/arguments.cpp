/*
 * Turns command-line text into checked values, throwing a HostError when it does not fit. The
 * integer readers build on each other: parse_integer checks the range, parse_int narrows the
 * result, and points and extents are made from parse_int. The operand helpers take the index of
 * the option itself and look one past it, while parse_options walks the list by however many
 * arguments its callback says it took.
 */
#include "arguments.h"

#include <charconv>
#include <cmath>

namespace host {

double parse_number(const std::string& text, const std::string& what) {
  if (text == "nan") return std::nan("");
  if (text == "inf") return HUGE_VAL;
  if (text == "-inf") return -HUGE_VAL;
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so ptr must reach the end: "12x" reads
  // as 12 and is refused. It also accepts spellings such as "infinity", which isfinite turns away.
  if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value))
    throw HostError(what + ": '" + text + "' is not a number");
  return value;
}

std::int64_t parse_integer(const std::string& text, const std::string& what, std::int64_t lowest,
                           std::int64_t highest) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < lowest || value > highest)
    throw HostError(what + ": '" + text + "' is not a whole number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest));
  return value;
}

int parse_int(const std::string& text, const std::string& what, int lowest, int highest) {
  // The cast loses nothing, since both bounds are ints.
  return static_cast<int>(parse_integer(text, what, lowest, highest));
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    // For the last field `at` is npos, and npos - start still reaches past the end. Empty fields
    // are kept: "3,,4" gives three.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

Point parse_point(const std::string& text, const std::string& what) {
  const auto fields = split(text, ',');
  if (fields.size() != 2) throw HostError(what + ": '" + text + "' is not X,Y");
  return {parse_int(fields[0], what + " x", -COORDINATE_LIMIT, COORDINATE_LIMIT),
          parse_int(fields[1], what + " y", -COORDINATE_LIMIT, COORDINATE_LIMIT)};
}

Extent parse_extent(const std::string& text, const std::string& what, int largest) {
  const auto x = text.find('x');
  if (x == std::string::npos) throw HostError(what + ": '" + text + "' is not WxH");
  // Replaces parse_int's message, which would quote one side only. "640x480x2" fails here, its
  // second side being "480x2".
  auto side = [&](const std::string& part) {
    try {
      return parse_int(part, what, 1, largest);
    } catch (const HostError&) {
      throw HostError(what + ": '" + text + "' is not WxH with sides from 1 to " + std::to_string(largest));
    }
  };
  return {side(text.substr(0, x)), side(text.substr(x + 1))};
}

double parse_panel_light(const std::string& text, const std::string& what) {
  const double level = parse_number(text, what);
  // Negated so that nan, which parse_number accepts, is refused too.
  if (!(level >= 0 && level <= 1)) throw HostError(what + ": '" + text + "' is not a level from 0 to 1");
  return level;
}

const std::string& operand_after(const std::vector<std::string>& args, std::size_t i) {
  if (i + 1 >= args.size()) throw HostError(args[i] + " needs an argument");
  return args[i + 1];
}

bool has_plain_operand(const std::vector<std::string>& args, std::size_t i) {
  // A negative number counts as an option here.
  return i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-';
}

const std::string& out_operand(const std::vector<std::string>& args, std::size_t i) {
  const std::string& name = operand_after(args, i);
  if (name.empty()) throw HostError("--out needs a file name");
  return name;
}

void parse_options(const std::vector<std::string>& args, const OtherArguments& take) {
  for (std::size_t i = 0; i < args.size();) {
    const int taken = take(args, i);
    // A count of zero would never advance the loop.
    if (taken <= 0) throw HostError("unknown option '" + args[i] + "'");
    i += static_cast<std::size_t>(taken);
  }
}

}  // namespace host
