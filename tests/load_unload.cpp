/*
 * Loads, exercises and unloads gauge modules repeatedly and samples what the process holds from
 * /proc, so that a caller can compare two samples for growth. One sample is taken once the warm-up
 * round is done and one after the last round. Modules that can still be found by path after their
 * scope has closed are gathered in a set, so a path appears once however many rounds it stays
 * loaded.
 */
#include "load_unload.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "instance.h"
#include "module.h"
#include "panel.h"
#include "platform_library.h"

namespace testing_support {

ProcessHoldings process_holdings() {
  ProcessHoldings holdings;
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  holdings.resident_kb = resident * 4;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    ++holdings.mappings;
    if (line.ends_with(".gau")) ++holdings.module_mappings;
  }
  std::error_code error;
  // The two streams above are still open and this listing holds a descriptor of its own. Both
  // samples carry the same surplus, so it cancels out when they are compared.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error); !error && it != std::filesystem::directory_iterator();
       it.increment(error))
    ++holdings.open_files;
  return holdings;
}

LoadUnloadFigures load_unload_rounds(const std::vector<std::string>& modules, std::size_t rounds, int cycles) {
  LoadUnloadFigures figures;
  std::set<std::string> still_loaded;
  // The allocator and the loader settle within the first rounds.
  const std::size_t warm_up = rounds / 5;
  for (std::size_t round = 0; round < rounds; ++round) {
    for (const std::string& path : modules) {
      const std::string absolute = std::filesystem::absolute(path).string();
      {
        // Destruction runs in reverse order: the instances go before their module, and the module
        // before the panel it was given.
        host::Panel panel;
        host::GaugeModule module(path, panel);
        host::GaugeInstance first(module);
        host::GaugeInstance second(module);
        for (int i = 0; i < cycles; ++i) first.cycle();
        second.cycle();
        first.kill();
        second.kill();
      }
      if (platform::find_library(absolute.c_str())) still_loaded.insert(path);
    }
    // With 10 rounds warm_up is 2, so this sample follows the third pass; with 0 rounds it stays
    // all zeros.
    if (round == warm_up) figures.after_warm_up = process_holdings();
  }
  figures.at_end = process_holdings();
  figures.still_loaded.assign(still_loaded.begin(), still_loaded.end());
  return figures;
}

std::vector<std::string> modules_in(const std::string& folder) {
  std::vector<std::string> modules;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".gau") modules.push_back(entry.path().string());
  std::sort(modules.begin(), modules.end());
  return modules;
}

}  // namespace testing_support
