// Any bytes as a panel configuration: the reader either refuses them with one
// HostError or gives windows of a usable size whose gauge lines name a module.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host_error.h"
#include "panel_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const panel::PanelFile file = panel::parse_panel_text(text, "fuzzed.cfg");
    for (const panel::Window& window : file.windows) {
      if (window.width < 0 || window.height < 0) std::abort();
      for (const panel::GaugeLine& gauge : window.gauges)
        if (gauge.module.empty() || gauge.line <= 0) std::abort();
    }
  } catch (const host::HostError&) {
  }
  return 0;
}
