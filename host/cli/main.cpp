// gauge-host: loads gauge modules outside the simulator, drives them through
// the steps on its command line, and shows what they would show. The Windows
// build, which has no drawing, probes and lists bitmaps only: the panel
// commands draw. Natively the drawing commands are in a library beside the
// program, loaded only when one of them runs (see drawing_commands.h).
#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#if GAUGE_HOST_DRAWING
#include <dlfcn.h>

#include <filesystem>
#endif

#include "commands.h"
#include "host_error.h"
#if GAUGE_HOST_DRAWING
#include "drawing_commands.h"
#endif

namespace {

// What each step does, as the usage and the help of the commands that take them say it.
const char* MODULE_STEPS_HELP =
    "steps, carried out in order:\n"
    "  --set TOKEN=VALUE    a token, by number or by the model's name, set to a number, nan, inf or -inf\n"
    "  --update [N]         N host cycles (pre-update, update pass, pre-draw); 1 without N\n"
    "  --update all         one host cycle of every instance, in order\n"
    "  --pass               an update pass without its pre-update\n"
    "  --service CODE       one service code to the gauge callback\n"
    "  --click X,Y          a click at the gauge pixel\n"
    "  --hold X,Y,N         the button pressed there and held through N repeats\n"
    "  --drag X,Y           one drag to the pixel\n"
    "  --press X,Y          a drag as the pointer makes it: press, then --move X,Y as often as\n"
    "  --move X,Y           wanted, then --release\n"
    "  --release\n"
    "  --instances N        first of all: N instances of the one module\n"
    "  --install            a new instance of the loaded module; later steps act on it\n"
    "  --instance K         later steps act on instance K (by default the last)\n"
    "  --kill               pre-kill of every live instance; a killed one is called no more\n"
    "  --no-cycle           no host cycle before the document when no step ran one\n"
    "  --sound-library PATH the outside sound library \"GaugeSound\" is PATH\n"
    "  --sound-holder       the host itself holds that library, as another module would\n";

#if GAUGE_HOST_DRAWING
// Printed in full only by the help of panel; usage() gives these steps a single line. At 1/18 s a
// cycle, the repeat period of 3 cycles is 1/6 s.
const char* PANEL_STEPS_HELP =
    "steps, carried out in order after --at:\n"
    "  --set TOKEN=VALUE    a token, by number or by the model's name, set to a number, nan, inf or -inf\n"
    "  --update [N]         N panel cycles of 1/18 s; 1 without N\n"
    "  --click GAUGE:X,Y    a click at the pixel of the gauge on that line (gauge03:120,40)\n"
    "  --hold GAUGE:X,Y,N   the button pressed there and held through N repeats\n"
    "  --drag GAUGE:X,Y     one drag to the pixel\n"
    "  --press GAUGE:X,Y    a drag as the pointer makes it: press, then --move GAUGE:X,Y\n"
    "  --move GAUGE:X,Y     as often as wanted, then --release GAUGE\n"
    "  --release GAUGE\n"
    "each mouse step is followed by a repeat period (3 cycles), and the last step by one cycle\n";
#endif

// One command's help text. Each string ends with its own newline, because usage() and help_of()
// join them with nothing between.
struct CommandHelp {
  const char* name;
  const char* synopsis;  // the usage line, and what the command makes
  const char* details;   // its options, or null
  const char* steps;     // the steps it takes, or null
};

// usage() lists the commands in this order. An entry only describes a command: running it takes a
// branch in main, or a place in both is_drawing_command and run_drawing_command. Without drawing,
// the table holds probe, bitmaps and check.
const CommandHelp COMMANDS[] = {
    {"probe", "probe MODULE.gau [STEP ...]\n    the probe document of one gauge after the steps, on standard output\n",
     nullptr, MODULE_STEPS_HELP},
#if GAUGE_HOST_DRAWING
    {"render",
     "render MODULE.gau [STEP ...] --out FILE.png [--size WxH] [--night [--panel-light F]]\n"
     "    the gauge's picture after the steps\n",
     "  --out FILE.png       the picture, a PNG file\n"
     "  --size WxH           drawn at this size (each side at most 8192) in place of its own\n"
     "  --night              by night lighting\n"
     "  --panel-light F      at night, the instrument lights' dimmer, 0 to 1 (by default 1)\n",
     MODULE_STEPS_HELP},
    {"sheet", "sheet DIR --out FILE.png\n    every gauge of a folder at rest, with its name under it\n",
     "  --out FILE.png       the sheet, a PNG file\n", nullptr},
#endif
    {"bitmaps",
     "bitmaps MODULE.gau DIR\n    each of the module's bitmap resources as DIR/<identifier in hexadecimal>.bmp\n",
     nullptr, nullptr},
    {"check",
     "check MODULE.gau ...\n    one line for each mistake in each module's declarations; exit 1 when one is an error\n",
     nullptr, nullptr},
#if GAUGE_HOST_DRAWING
    {"panel",
     "panel PANELFILE [--gauges DIR] [--script FILE --at SECONDS] [--scale F] [--window NAME ...] [STEP ...]\n"
     "                (--out FILE.png [--night [--panel-light F]] | --json)\n"
     "    a whole panel on the aircraft model at one moment, as a picture or a document\n",
     "  --gauges DIR         where the modules are (by default the gauges beside gauge-host)\n"
     "  --script FILE        a flight script flown from 0\n"
     "  --at SECONDS         the moment the script has flown to before the steps\n"
     "  --scale F            the picture scaled by F (above 0, at most 8)\n"
     "  --out FILE.png       the picture, a PNG file\n"
     "  --night              by night lighting\n"
     "  --panel-light F      at night, the instrument lights' dimmer, 0 to 1 (by default 1)\n"
     "  --json               the panel's document on standard output in place of the picture\n",
     PANEL_STEPS_HELP},
    {"fly",
     "fly PANELFILE --script FILE --seconds N --out FILE.webp [--gauges DIR] [--scale F]\n"
     "              [--night [--panel-light F]]\n"
     "    the flight as a lossless animated WebP, one frame a cycle (18 a second)\n",
     "  --script FILE        the flight script flown\n"
     "  --seconds N          how long (at most 3600)\n"
     "  --out FILE.webp      the animation, a WebP file\n"
     "  --gauges DIR         where the modules are (by default the gauges beside gauge-host)\n"
     "  --scale F            the pictures scaled by F (above 0, at most 8)\n"
     "  --night              by night lighting\n"
     "  --panel-light F      at night, the instrument lights' dimmer, 0 to 1 (by default 1)\n",
     nullptr},
    {"serve",
     "serve PANELFILE [--gauges DIR] [--script FILE] [--listen ADDRESS:PORT] [--sharpness F]\n"
     "    the panel live in a browser, in real time, until Ctrl-C\n",
     "  --gauges DIR         where the modules are (by default the gauges beside gauge-host)\n"
     "  --script FILE        the flight script flown (without one the panel sits at rest)\n"
     "  --listen ADDRESS:PORT  where to serve (by default 127.0.0.1:8018; port 0: any free one);\n"
     "                       a port in use is refused\n"
     "  --sharpness F        pictures drawn at least F times finer than the panel's pixels (1 to 4);\n"
     "                       a page zoomed in, or on a finer screen, asks for finer ones\n",
     nullptr},
#endif
};

// The match is exact, case included. The pointer is into the static table, so it stays valid; null
// makes main pass over both the help and the missing-operand branches.
const CommandHelp* find_command(const std::string& name) {
  for (const CommandHelp& command : COMMANDS)
    if (name == command.name) return &command;
  return nullptr;
}

// main sends this to standard output when help was asked for, and to standard error when arguments
// are missing.
std::string usage() {
  std::string text = "usage:\n";
  for (const CommandHelp& command : COMMANDS) text += std::string("  gauge-host ") + command.synopsis;
  text += "  gauge-host COMMAND --help\n    that command's own help\n";
  text += MODULE_STEPS_HELP;
#if GAUGE_HOST_DRAWING
  text += "panel steps: --set and --update as above; the mouse steps name their gauge (--click GAUGE:X,Y)\n";
#endif
  return text;
}

// Null parts are left out, so the help of bitmaps is its synopsis alone. The steps text brings its
// own heading, while the one for options is added here.
std::string help_of(const CommandHelp& command) {
  std::string text = std::string("usage: gauge-host ") + command.synopsis;
  if (command.details) text += std::string("options:\n") + command.details;
  if (command.steps) text += command.steps;
  return text;
}

// The bare word `help` is not accepted here: main honours it only as the first argument, so a file
// of that name can still be an operand.
bool asks_for_help(const std::string& arg) { return arg == "--help" || arg == "-h"; }

#if GAUGE_HOST_DRAWING
// Must agree with run_drawing_command. A name missing here is reported as unknown although the
// library could run it; one that only this list knows would come back as -1, which main would
// return as the exit status.
bool is_drawing_command(const std::string& command) {
  for (const char* name : {"check", "render", "sheet", "panel", "fly", "serve"})
    if (command == name) return true;
  return false;
}

// The drawing commands from their library beside the program, loaded once
// and kept to the end; null, with the line said, when it cannot be loaded.
host::DrawingCommandRunner drawing_commands() {
  std::error_code error;
  // The link leads to the running program's real file, so the library is found whatever the
  // current folder is and even when the program was started through a symbolic link. On failure
  // `error` is set and nothing is loaded.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string library = (program.parent_path() / "gauge-host-drawing.so").string();
  // RTLD_NOW resolves the library's functions at once, so a missing one is reported here and not
  // in the middle of a command. The handle is not closed, because the returned pointer leads into
  // the library.
  void* handle = error ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* runner = handle ? dlsym(handle, host::DRAWING_COMMAND_RUNNER) : nullptr;
  if (!runner) {
    // dlerror describes the latest failed dl call and is null when none was tried. An unreadable
    // link is therefore reported from `error`, and the bare path is the last resort.
    const char* why = dlerror();
    std::cerr << "gauge-host: cannot load the drawing commands: "
              << (error ? library + ": " + error.message()
                  : why ? why
                        : library)
              << "\n";
    return nullptr;
  }
  // Nothing checks this cast: the extern "C" name carries no types, so the function in
  // drawing_library.cpp must keep exactly the signature of DrawingCommandRunner.
  return reinterpret_cast<host::DrawingCommandRunner>(runner);
}
#endif

}  // namespace

// Settles help and missing operands first, then runs the command named by the first argument on
// the second, its subject. Failures found here exit with 2; a command's own status is passed
// through.
int main(int argc, char** argv) {
#if defined(_WIN32)
  // Lines end as on every platform, so that a document reads the same byte for byte.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only a lone word asks for the whole usage; `help render` is handled further down.
  if (args.size() == 1 && (asks_for_help(args[0]) || args[0] == "help")) {
    std::cout << usage();
    return 0;
  }
  if (!args.empty()) {
    const CommandHelp* command = find_command(args[0]);
    // Help may stand anywhere after the command, so `probe a.gau --help` loads nothing. In `help
    // render` the first lookup gives null, and the assignment inside the condition then points
    // `command` at render. For `help nosuch` it stays null, and the run ends as the unknown
    // command 'help'.
    const bool help = std::any_of(args.begin() + 1, args.end(), asks_for_help) ||
                      (args[0] == "help" && args.size() == 2 && (command = find_command(args[1])));
    if (command && help) {
      std::cout << help_of(*command) << std::flush;
      // The flush above forces the text out, so a failed write, to a full disk for instance, shows
      // in the stream before the status is chosen.
      return std::cout ? 0 : 2;
    }
    // A known command on its own gets this short message; an unknown word on its own goes on to
    // the full usage below.
    if (command && args.size() < 2) {
      std::cerr << "gauge-host " << args[0] << ": needs its " << (args[0] == "sheet" ? "folder" : "file")
                << "; gauge-host " << args[0] << " --help says more\n";
      return 2;
    }
  }
  // Past this check args[1] exists and begin() + 2 is at most the end, so `rest` may be empty but
  // is valid.
  if (args.size() < 2) {
    std::cerr << usage();
    return 2;
  }
  const std::string command = args[0];
  const std::string subject = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  try {
    // These two run inside the program itself, without loading the drawing library.
    if (command == "probe") return host::probe_command(subject, rest);
    if (command == "bitmaps") return host::bitmaps_command(subject, rest);
#if !GAUGE_HOST_DRAWING
    // Without the drawing library check runs here, and the empty function stands for having no
    // font lookup.
    if (command == "check") {
      std::vector<std::string> modules{subject};
      modules.insert(modules.end(), rest.begin(), rest.end());
      return host::check_command(modules, {});
    }
#endif
#if GAUGE_HOST_DRAWING
    if (is_drawing_command(command)) {
      const host::DrawingCommandRunner run = drawing_commands();
      // Strings, vectors and exceptions cross into the library, so both sides must be built with
      // compatible C++ runtimes. A null runner has already printed its reason, leaving only the
      // status to return.
      return run ? run(command, subject, rest) : 2;
    }
#endif
    // Every command in the table has returned by now, so the name is one that find_command did not
    // know either.
    std::cerr << "gauge-host: unknown command '" << command << "'; gauge-host --help lists them\n";
    return 2;
  } catch (const std::exception& e) {
    // Catching the base class gives standard library failures, such as a filesystem error or a
    // failed allocation, a message and status 2 too, where they would otherwise end the program
    // through terminate.
    std::cerr << "gauge-host: " << host::one_line(subject) << ": " << host::one_line(host::failure_text(e)) << "\n";
    return 2;
  }
}
