// Any bytes as a flight script: the reader either refuses them with one
// HostError on one line or gives a script whose events are held no longer
// than a flight and send no more key events than one run may.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flight_script.h"
#include "host_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const panel::FlightScript script = panel::parse_flight_script(text);
    long firings = 0;
    for (const panel::ScriptEvent& event : script.events) {
      if (!(event.repeat_for >= 0 && event.repeat_for <= panel::LONGEST_FLIGHT_SECONDS)) std::abort();
      firings += panel::firings_of(event);
    }
    if (firings > panel::MOST_SCRIPT_FIRINGS) std::abort();
  } catch (const host::HostError& e) {
    for (const char* c = e.what(); *c; ++c)
      if (static_cast<unsigned char>(*c) < 0x20) std::abort();
  }
  return 0;
}
