// The commands that need no drawing, and so are in gauge-host on Windows too.
#include <filesystem>
#include <iostream>

#include "bitmap.h"
#include "commands.h"
#include "module.h"
#include "output_file.h"
#include "probe_document.h"
#include "steps.h"

namespace host {

void print_warnings(const std::string& module, const Session& session) {
  for (const std::string& warning : session.warnings())
    std::cerr << "gauge-host: " << module << ": warning: " << warning << "\n";
}

int probe_command(const std::string& module, const std::vector<std::string>& args) {
  const SessionOptions options = parse_steps(args);
  Session session(module, options);
  session.run_steps();
  print_warnings(module, session);
  write_standard_output(probe_document(session), "the probe document");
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
  // Every resource is read and every file made before the first is written,
  // so that a bad resource leaves the folder as it was.
  std::vector<OutputFile> files;
  for (const auto& [id, dib] : module.bitmap_resources()) {
    try {
      decode_dib(dib.data(), dib.size());
    } catch (const std::exception& e) {
      throw HostError("bitmap resource " + std::to_string(id) + ": " + e.what());
    }
    files.push_back({(dir / bitmap_file_name(id)).string(), bitmap_file(dib)});
  }
  write_output_files(files);
  return 0;
}

}  // namespace host
