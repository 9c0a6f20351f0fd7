// gauge-host-drawing.so: the drawing and serving commands, loaded by
// gauge-host when one of them runs. The one name it shows.
#include "drawing_commands.h"

extern "C" __attribute__((visibility("default"))) int gauge_host_run_drawing_command(
    const std::string& command, const std::string& subject, const std::vector<std::string>& rest) {
  return host::run_drawing_command(command, subject, rest);
}
