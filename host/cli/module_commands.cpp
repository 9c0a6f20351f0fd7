// The commands that need no drawing, and so are in gauge-host on Windows too.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "bitmap.h"
#include "commands.h"
#include "module.h"
#include "probe_document.h"
#include "steps.h"

namespace host {

int probe_command(const std::string& module, const std::vector<std::string>& args) {
  const SessionOptions options = parse_steps(args);
  Session session(module, options);
  session.run_steps();
  std::cout << probe_document(session);
  return 0;
}

// Each bitmap as it is stored, behind the file header a .bmp file needs.
int bitmaps_command(const std::string& module_path, const std::vector<std::string>& args) {
  if (args.size() != 1) throw HostError("bitmaps needs one output folder");
  const std::filesystem::path dir = args[0];
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) throw HostError(args[0] + " is not a folder");
  Panel panel;
  GaugeModule module(module_path, panel);
  for (const auto& [id, dib] : module.bitmap_resources()) {
    const auto file = bitmap_file(dib);
    const std::filesystem::path path = dir / bitmap_file_name(id);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) throw HostError("cannot write " + path.string());
  }
  return 0;
}

}  // namespace host
