// Any bytes as a flight script: the reader either refuses them with one
// HostError or gives a script.
#include <cstdint>
#include <string>

#include "flight_script.h"
#include "host_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)panel::parse_flight_script(text);
  } catch (const host::HostError&) {
  }
  return 0;
}
