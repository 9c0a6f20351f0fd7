// The commands that need no drawing, and so are in gauge-host on Windows too.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

#include "aircraft_model.h"
#include "bitmap.h"
#include "commands.h"
#include "library_image.h"
#include "module.h"
#include "module_check.h"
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
      throw HostError("bitmap resource " + std::to_string(id) + ": " + failure_text(e));
    }
    files.push_back({(dir / bitmap_file_name(id)).string(), bitmap_file(dib)});
  }
  write_output_files(files);
  return 0;
}

namespace {

enum CheckOutcome { clean = 0, has_errors = 1, unreadable = 2 };

CheckOutcome check_one(const std::string& path, const std::function<std::string(const std::string&)>& font_substitute) {
  // A file that is not there, or is no library of this machine, cannot be
  // read at all; what the host's load refuses beyond that is the module's
  // own mistake, reported as one.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    std::cerr << "gauge-host: " << path << ": no such module file\n";
    return unreadable;
  }
  try {
    check_library_file(path);
  } catch (const std::exception& e) {
    std::cerr << "gauge-host: " << path << ": " << e.what() << "\n";
    return unreadable;
  }
  const CheckContext context{[](ID token) { return model::find_token(token) != nullptr; },
                             [](ID event) { return model::find_event(event) != nullptr; }, font_substitute};
  std::vector<CheckFinding> findings;
  try {
    Panel panel;
    GaugeModule module(path, panel);
    findings = check_module(module, std::filesystem::path(path).stem().string(), context);
  } catch (const std::exception& e) {
    findings = {{CheckFinding::error, "", failure_text(e)}};
  }
  CheckOutcome outcome = clean;
  for (const CheckFinding& finding : findings) {
    std::cout << path << ": ";
    if (!finding.where.empty()) std::cout << finding.where << ": ";
    std::cout << (finding.severity == CheckFinding::error ? "error: " : "warning: ") << finding.problem << "\n";
    if (finding.severity == CheckFinding::error) outcome = has_errors;
  }
  return outcome;
}

}  // namespace

int check_command(const std::vector<std::string>& modules,
                  const std::function<std::string(const std::string&)>& font_substitute) {
  int status = clean;
  for (const std::string& path : modules) status = std::max<int>(status, check_one(path, font_substitute));
  std::cout.flush();
  return status;
}

}  // namespace host
