// The one reader of gauge-host's arguments: numbers, whole numbers within
// bounds, comma-separated fields and the operands that follow an option.
// Every refusal is a HostError naming the option and the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host_error.h"

namespace host {

// A number, or `nan`, `inf`, `-inf`.
double parse_number(const std::string& text, const std::string& what);

// A whole number from `lowest` to `highest`, in 64 bits on every platform
// (a long has 32 on Windows).
std::int64_t parse_integer(const std::string& text, const std::string& what, std::int64_t lowest, std::int64_t highest);

// A whole number that fits an int, from `lowest` to `highest`.
int parse_int(const std::string& text, const std::string& what, int lowest, int highest);

std::vector<std::string> split(const std::string& text, char separator);

// Pixel coordinates and repeat counts as the steps accept them.
inline constexpr int COORDINATE_LIMIT = 100000;
inline constexpr int COUNT_LIMIT = 1000000;

struct Point {
  int x, y;
};

// "X,Y" as a point on the gauge.
Point parse_point(const std::string& text, const std::string& what);

// "WxH" with both sides from 1 to `largest`.
struct Extent {
  int width, height;
};
Extent parse_extent(const std::string& text, const std::string& what, int largest);

// The instrument lights' dimmer, a number from 0 (off) to 1 (full).
double parse_panel_light(const std::string& text, const std::string& what);

// The operand after the option at `i`; refused, naming the option, when there is none.
const std::string& operand_after(const std::vector<std::string>& args, std::size_t i);

// Whether the option at `i` is followed by an operand that is not itself an option.
bool has_plain_operand(const std::vector<std::string>& args, std::size_t i);

// The file named after --out at `i`; refused when there is none or it is empty.
const std::string& out_operand(const std::vector<std::string>& args, std::size_t i);

// Takes a command's own argument at `i`: returns how many arguments it
// took, 0 if it does not know the one at `i`.
using OtherArguments = std::function<int(const std::vector<std::string>&, std::size_t)>;

// Every argument as one of a command's own options; one that `take` does
// not know is refused as an unknown option.
void parse_options(const std::vector<std::string>& args, const OtherArguments& take);

}  // namespace host
