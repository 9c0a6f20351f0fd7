// Loading, cycling, killing and unloading gauge modules over and over in one
// process, with what the process holds measured along the way: shared by a
// short test and the long run of scripts/fuzz.sh.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessHoldings {
  long resident_kb = 0;      // resident memory
  std::size_t mappings = 0;  // lines of /proc/self/maps
  std::size_t module_mappings = 0;  // of them, those of a .gau file
  std::size_t open_files = 0;
};

ProcessHoldings process_holdings();

struct LoadUnloadFigures {
  ProcessHoldings after_warm_up;  // after the first fifth of the rounds
  ProcessHoldings at_end;
  std::vector<std::string> still_loaded;  // modules the loader kept after their unload
};

// Each round loads every module in turn, installs two instances, runs
// `cycles` host cycles of the first and one of the second, kills both and
// unloads the module.
LoadUnloadFigures load_unload_rounds(const std::vector<std::string>& modules, std::size_t rounds, int cycles);

// Every .gau file in `folder`, sorted.
std::vector<std::string> modules_in(const std::string& folder);

}  // namespace testing_support
