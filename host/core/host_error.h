// The one kind of error the host reports: a module, file or argument it
// cannot work with. The message names the problem in one line.
#pragma once

#include <stdexcept>

namespace host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
