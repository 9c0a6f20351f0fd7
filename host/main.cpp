// gauge-host: loads gauge modules outside the simulator, drives them through
// the steps on its command line, and shows what they would show.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "module.h"
#include "session.h"

namespace {

const char* USAGE =
    "usage:\n"
    "  gauge-host probe MODULE.gau [STEP ...]\n"
    "  gauge-host render MODULE.gau [STEP ...] --out FILE.png [--size WxH] [--night]\n"
    "  gauge-host sheet DIR --out FILE.png\n"
    "  gauge-host bitmaps MODULE.gau DIR\n"
    "steps: --set TOKEN=VALUE  --update [N]  --click X,Y  --hold X,Y,N  --drag X,Y\n"
    "       --instances N  --instance K  --kill  --sound-library PATH  --sound-holder\n";

// The steps run to their end before the document is built, so it shows the session as they leave
// it. When parsing, loading or a step throws, main prints the message and this function writes no
// document.
int probe(const std::string& module, const std::vector<std::string>& args) {
  const host::SessionOptions options = host::parse_steps(args);
  host::Session session(module, options);
  session.run_steps();
  std::cout << host::probe_document(session);
  return 0;
}

// Writes every bitmap the module carries as a .bmp file, as it is stored.
int bitmaps(const std::string& module_path, const std::vector<std::string>& args) {
  if (args.size() != 1) throw host::HostError("bitmaps needs one output folder");
  const std::filesystem::path dir = args[0];
  // The overload with an error code does not throw, so a missing path also ends in the HostError
  // that names the argument.
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) throw host::HostError(args[0] + " is not a folder");
  // The panel is declared before the module that is given it, so it is also destroyed after it.
  host::Panel panel;
  host::GaugeModule module(module_path, panel);
  for (const auto& [id, dib] : module.bitmap_resources()) {
    char name[32];
    // Four hexadecimal digits at least, padded with zeros: id 42 becomes 002A.bmp.
    std::snprintf(name, sizeof name, "%04X.bmp", id);
    std::vector<unsigned char> file{'B', 'M'};
    // A BMP header stores its numbers lowest byte first: 1078 is written as 36 04 00 00 in
    // hexadecimal.
    auto put32 = [&file](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // A DIB begins with the size of its own header. The pixels are placed after the 14-byte file
    // header, that header and a palette of 256 four-byte colours: with a 40-byte header, at 14 +
    // 40 + 1024 = 1078.
    const std::uint32_t header_size = dib.size() >= 4 ? dib[0] | (dib[1] << 8) : 40;
    put32(static_cast<std::uint32_t>(14 + dib.size()));
    put32(0);
    put32(14 + header_size + 256 * 4);
    file.insert(file.end(), dib.begin(), dib.end());
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) throw host::HostError(std::string("cannot write ") + (dir / name).string());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Every command takes a subject, so two arguments are needed before the rest can be split off at
  // the third.
  if (args.size() < 2) {
    std::cerr << USAGE;
    return 2;
  }
  const std::string command = args[0];
  const std::string subject = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  try {
    if (command == "probe") return probe(subject, rest);
    if (command == "bitmaps") return bitmaps(subject, rest);
    if (command == "render") return host::render_command(subject, rest);
    if (command == "sheet") return host::sheet_command(subject, rest);
    std::cerr << "gauge-host: unknown command '" << command << "'\n" << USAGE;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "gauge-host: " << subject << ": " << e.what() << "\n";
    return 2;
  }
}
