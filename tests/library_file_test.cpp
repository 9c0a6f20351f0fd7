// The checks made on a module's file before the loader maps it, on real
// modules of both platforms and copies of them cut short or changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gauge_test_support.h"
#include "library_image.h"

namespace {

std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace

TEST(LibraryFile, ElfLibrariesOfThisMachine) {
  const auto module = file_bytes(testing_support::module_path("talvo_starter"));
  EXPECT_EQ(host::elf_library_problem(module), "");
  EXPECT_EQ(host::elf_library_problem(module, false), "a 64-bit library, not one of this machine");
  auto program = module;
  program[16] = 2;  // an executable, not a shared object
  EXPECT_EQ(host::elf_library_problem(program), "not a shared library (its ELF type is not a shared object)");
  EXPECT_EQ(host::elf_library_problem(cut(module, 60)), "cut short inside its ELF header");
  EXPECT_EQ(host::elf_library_problem(cut(module, 100)), "cut short: its program headers lie past the end of the file");
}

// The cross-compiled modules, when the build names them (scripts/test.sh does).
TEST(LibraryFile, WindowsLibraries) {
  const std::string folder = WINDOWS_GAUGE_DIR;
  if (folder.empty() || !std::filesystem::exists(folder + "/talvo_starter.gau"))
    GTEST_SKIP() << "no Windows modules built";
  const auto module = file_bytes(folder + "/talvo_starter.gau");
  EXPECT_EQ(host::pe_library_problem(module, false), "");
  EXPECT_EQ(host::pe_library_problem(module, true), "a Windows library for another processor");
  EXPECT_EQ(host::pe_library_problem(file_bytes(testing_support::module_path("talvo_starter")), false),
            "not a Windows library: no MZ header");
  EXPECT_NE(host::pe_library_problem(cut(module, module.size() / 2), false).find("cut short: its section"),
            std::string::npos);
  EXPECT_NE(host::pe_library_problem(cut(module, 300), false).find("cut short"), std::string::npos);
}
