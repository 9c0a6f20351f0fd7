// The one kind of error the host reports: a module, file or argument it
// cannot work with. The message names the problem in one line.
#pragma once

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text as a one-line message shows it: control characters, which a line
// of a file may hold (a carriage return, a NUL), written out as \xNN.
inline std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
  }
  return out;
}

// What a failure says in a message. Running out of memory is put in our
// words: the library's own ("std::bad_alloc") tells the user nothing.
inline std::string failure_text(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "out of memory";
  if (dynamic_cast<const std::length_error*>(&failure)) return "out of memory (a size beyond what can be held)";
  return failure.what();
}

}  // namespace host
