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
  EXPECT_EQ(host::pe_library_problem(module, true), "a 32-bit x86 Windows library, not one of this machine");
  auto x86_64 = module;
  const std::size_t pe_header = x86_64[0x3C] | x86_64[0x3D] << 8;
  x86_64[pe_header + 4] = 0x64;  // its machine: x86-64
  x86_64[pe_header + 5] = 0x86;
  EXPECT_EQ(host::pe_library_problem(x86_64, false),
            "a 64-bit x86 (x86-64) Windows library, not one of this machine: the simulator and gauge-host.exe load "
            "32-bit x86 modules only");
  EXPECT_EQ(host::pe_library_problem(file_bytes(testing_support::module_path("talvo_starter")), false),
            "not a Windows library: no MZ header");
  EXPECT_NE(host::pe_library_problem(cut(module, module.size() / 2), false).find("cut short: its section"),
            std::string::npos);
  EXPECT_NE(host::pe_library_problem(cut(module, 300), false).find("cut short"), std::string::npos);
}

// A Windows module given to this machine's host is named as one, with the
// host that runs it; a Windows file that is no module of that host either
// is told why.
TEST(LibraryFile, WindowsModuleGivenToTheNativeHost) {
  const std::string folder = WINDOWS_GAUGE_DIR;
  if (folder.empty() || !std::filesystem::exists(folder + "/talvo_starter.gau"))
    GTEST_SKIP() << "no Windows modules built";
  const std::string module = folder + "/talvo_starter.gau";
  testing_support::expect_refused({"probe", module}, module,
                                  "a Windows module, not one of this machine: run it under Wine with "
                                  "gauge-host.exe (wine build-windows/host/gauge-host.exe probe");
  auto program = file_bytes(module);
  const std::size_t coff = program[0x3C] + 4u + (program[0x3D] << 8);
  program[coff + 19] &= 0xDF;  // the library flag cleared: a Windows program
  const std::string copy = std::string(TEST_BINARY_DIR) + "/windows_program.gau";
  std::ofstream(copy, std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
  testing_support::expect_refused({"probe", copy}, copy,
                                  "a Windows file, and not a module gauge-host.exe loads either: not a library "
                                  "(a Windows program)");
  std::filesystem::remove(copy);
}

// What the loader trusts, each damaged in one seed of the fuzz target: the
// file is refused, naming what is wrong, before the loader maps it.
TEST(LibraryFile, WhatTheLoaderTrustsIsChecked) {
  const std::string seeds = std::string(TEST_SOURCE_DIR) + "/../fuzz/seeds/module_file/";
  EXPECT_EQ(host::elf_library_problem(file_bytes(seeds + "elf_module")), "");
  const std::pair<const char*, const char*> cases[] = {
      {"read_only_segment_32_mib_larger",
       "its loadable segment 3 is read-only but takes more memory than it reads from the file"},
      {"read_only_segment_cut_in_the_file",
       "its loadable segment 3 is read-only but takes more memory than it reads from the file"},
      {"first_load_of_no_type", "its note segment 6 lies outside what the module loads"},
      {"code_over_the_read_only_data", "its loadable segment 3 overlaps the one before it"},
      {"loads_out_of_order", "its loadable segment 3 lies before the one before it"},
      {"dynamic_segment_outside", "its dynamic segment 5 lies outside what the module loads"},
      {"string_table_outside", "its dynamic entry STRTAB points outside what the module loads from its file"},
  };
  for (const auto& [seed, problem] : cases) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(host::elf_library_problem(file_bytes(seeds + "elf_module_" + seed)), problem);
  }
}
