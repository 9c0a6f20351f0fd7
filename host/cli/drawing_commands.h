// The commands that draw or serve: render, sheet, panel, fly and serve, and
// check, which asks the machine's fonts.
// gauge-host carries them in a library of its own beside the program,
// gauge-host-drawing.so, loaded only when one of them runs, so that probing
// a module or listing its bitmaps starts none of the drawing libraries
// (cairo, fontconfig, X11, WebP) or the web server's (OpenSSL, brotli).
#pragma once

#include <string>
#include <vector>

namespace host {

// The command's exit status, or -1 when `command` is none of them; throws
// as the commands do.
int run_drawing_command(const std::string& command, const std::string& subject, const std::vector<std::string>& rest);

using DrawingCommandRunner = int (*)(const std::string& command, const std::string& subject,
                                     const std::vector<std::string>& rest);

// The name the library gives run_drawing_command under.
inline constexpr const char* DRAWING_COMMAND_RUNNER = "gauge_host_run_drawing_command";

}  // namespace host
