// The long load-and-unload run: every module in a folder loaded, cycled,
// killed and unloaded ROUNDS times in this one process; prints what the
// process held after the first fifth of the rounds and at the end, and fails when the
// resident memory grew by more than LIMIT_KB, or mappings or open files grew.
//   load_unload_run FOLDER ROUNDS [LIMIT_KB]
#include <cstdlib>
#include <iostream>

#include "load_unload.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: load_unload_run FOLDER ROUNDS [LIMIT_KB]\n";
    return 2;
  }
  const auto modules = testing_support::modules_in(argv[1]);
  const auto rounds = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
  const long limit_kb = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 2048;
  const auto figures = testing_support::load_unload_rounds(modules, rounds, 3);
  const auto& first = figures.after_warm_up;
  const auto& end = figures.at_end;
  std::cout << modules.size() << " modules, " << rounds << " rounds, " << modules.size() * rounds << " loads\n"
            << "resident memory after the first fifth " << first.resident_kb << " kB, at the end " << end.resident_kb
            << " kB\n"
            << "mappings " << first.mappings << " then " << end.mappings << ", open files " << first.open_files
            << " then " << end.open_files << "\n";
  for (const auto& kept : figures.still_loaded) std::cout << "still loaded after unloading: " << kept << "\n";
  const bool flat = end.resident_kb - first.resident_kb <= limit_kb && end.mappings <= first.mappings &&
                    end.open_files <= first.open_files && end.module_mappings == 0 && figures.still_loaded.empty();
  std::cout << (flat ? "flat\n" : "NOT flat\n");
  return flat ? 0 : 1;
}
