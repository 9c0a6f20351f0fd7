// Any bytes as a module's file: the checks made before the loader may map it,
// for an ELF and a PE library of either word size, each either passes the
// bytes or names one problem on one line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "library_image.h"

namespace {

// A file passed must at least hold its format's first header and begin with its magic.
void check_answer(const std::string& problem, std::span<const std::uint8_t> file, const char* magic,
                  std::size_t smallest) {
  if (problem.find_first_of("\r\n") != std::string::npos) std::abort();
  if (problem.empty() && (file.size() < smallest || std::memcmp(file.data(), magic, std::strlen(magic)) != 0))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  for (const bool wide : {false, true}) {
    check_answer(host::elf_library_problem(file, wide), file, "\177ELF", wide ? 64 : 52);
    check_answer(host::pe_library_problem(file, wide), file, "MZ", 64);
  }
  return 0;
}
