// Any bytes as a panel configuration: the reader either refuses them with one
// HostError on one line or gives windows of a usable size, at most 1000 gauge
// lines in all, each naming a module by a plain file name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host_error.h"
#include "panel_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const panel::PanelFile file = panel::parse_panel_text(text, "fuzzed.cfg");
    std::size_t lines = 0;
    for (const panel::Window& window : file.windows) {
      if (window.width < 0 || window.height < 0) std::abort();
      for (const panel::GaugeLine& gauge : window.gauges) {
        if (gauge.module.empty() || gauge.line <= 0) std::abort();
        if (gauge.module.find_first_of("/\\") != std::string::npos || gauge.module.find("..") != std::string::npos)
          std::abort();
        for (const unsigned char c : gauge.module)
          if (c < 0x20 || c == 0x7F) std::abort();
      }
      lines += window.gauges.size();
    }
    if (lines > panel::MOST_GAUGE_LINES) std::abort();
  } catch (const host::HostError& e) {
    for (const char* c = e.what(); *c; ++c)
      if (static_cast<unsigned char>(*c) < 0x20) std::abort();
  }
  return 0;
}
