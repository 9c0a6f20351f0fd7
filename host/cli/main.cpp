// gauge-host: loads gauge modules outside the simulator, drives them through
// the steps on its command line, and shows what they would show. The Windows
// build, which has no drawing, probes and lists bitmaps only: the panel
// commands draw.
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "commands.h"
#include "panel_commands.h"

namespace {

const char* USAGE =
    "usage:\n"
    "  gauge-host probe MODULE.gau [STEP ...]\n"
#if GAUGE_HOST_DRAWING
    "  gauge-host render MODULE.gau [STEP ...] --out FILE.png [--size WxH] [--night]\n"
    "  gauge-host sheet DIR --out FILE.png\n"
#endif
    "  gauge-host bitmaps MODULE.gau DIR\n"
#if GAUGE_HOST_DRAWING
    "  gauge-host panel PANELFILE [--gauges DIR] [--script FILE --at SECONDS] [--scale F] [STEP ...]\n"
    "                   (--out FILE.png [--night] | --json)\n"
    "  gauge-host fly PANELFILE --script FILE --seconds N --out FILE.webp [--gauges DIR] [--scale F] [--night]\n"
#endif
    "steps: --set TOKEN=VALUE  --update [N|all]  --pass  --service CODE\n"
    "       --click X,Y  --hold X,Y,N  --drag X,Y  --press X,Y  --move X,Y  --release\n"
    "       --instances N  --instance K  --install  --kill  --no-cycle\n"
    "       --sound-library PATH  --sound-holder\n"
#if GAUGE_HOST_DRAWING
    "panel steps: --set TOKEN=VALUE  --update [N]  --click GAUGE:X,Y  --hold GAUGE:X,Y,N\n"
    "       --drag GAUGE:X,Y  --press GAUGE:X,Y  --move GAUGE:X,Y  --release GAUGE\n"
#endif
    ;

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Lines end as on every platform, so that a document reads the same byte for byte.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) {
    std::cerr << USAGE;
    return 2;
  }
  const std::string command = args[0];
  const std::string subject = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  try {
    if (command == "probe") return host::probe_command(subject, rest);
    if (command == "bitmaps") return host::bitmaps_command(subject, rest);
#if GAUGE_HOST_DRAWING
    if (command == "render") return host::render_command(subject, rest);
    if (command == "sheet") return host::sheet_command(subject, rest);
    if (command == "panel") return host::panel_command(subject, rest);
    if (command == "fly") return host::fly_command(subject, rest);
#endif
    std::cerr << "gauge-host: unknown command '" << command << "'\n" << USAGE;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "gauge-host: " << subject << ": " << e.what() << "\n";
    return 2;
  }
}
