// What gauge-host loads: only files of the gauges folder, named by a panel
// file's lines, and only modules the system's loader can take; a damaged
// module is refused with one line by every command, never the host's end.
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "gauge_test_support.h"
#include "loaded_library.h"

using testing_support::expect_refused;
using testing_support::module_path;
using testing_support::run_host;

namespace fs = std::filesystem;

namespace {

// A fresh folder of the test's own, as tests run side by side.
fs::path test_folder() {
  const fs::path folder = fs::path(TEST_BINARY_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string panel_text(const std::string& module, const std::string& gauge) {
  return "[Window00]\nsize_mm=400,400\ngauge00=" + module + "!" + gauge + ", 0, 0\n";
}

}  // namespace

// A panel line names a module by its file's name in the gauges folder: a
// name that would reach a file anywhere else is refused before anything is
// loaded, so the marking library's constructor never runs.
TEST(ModuleNames, ANameThatReachesOutOfTheGaugesFolderLoadsNothing) {
  const fs::path folder = test_folder();
  const fs::path gauges = folder / "gauges", outside = folder / "outside", mark = folder / "mark";
  fs::create_directories(gauges);
  fs::create_directories(outside);
  const fs::path marker = std::string(BAD_MODULE_DIR) + "/marker.gau";
  fs::copy_file(marker, outside / "marker.gau");
  fs::copy_file(marker, gauges / "marker.so");
  fs::create_symlink(outside / "marker.gau", gauges / "linked.gau");
  setenv("GAUGE_TEST_MARK", mark.c_str(), 1);

  struct Case {
    std::string module, problem;
  };
  const Case cases[] = {
      {(outside / "marker").string(), "the module name '" + (outside / "marker").string() + "' holds a path separator"},
      {"../outside/marker", "holds a path separator"},
      {"..\\outside\\marker", "holds a path separator"},
      {"..marker", "holds '..'"},
      {std::string("marker.so\0", 10), "the module name 'marker.so\\x00' holds a control character"},
      {std::string("mark\x01") + "er", "the module name 'mark\\x01er' holds a control character"},
      {"linked", "line 3: gauge00: linked.gau leads out of the gauges folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const fs::path panel = folder / "panel.cfg";
    write_file(panel, panel_text(c.module, "marker"));
    expect_refused({"panel", panel.string(), "--gauges", gauges.string(), "--json"}, panel.string(), c.problem);
    EXPECT_FALSE(fs::exists(mark));
  }
  // The mark is left as soon as anything loads the library.
  const auto run = run_host({"probe", (outside / "marker.gau").string()});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(fs::exists(mark));
  unsetenv("GAUGE_TEST_MARK");
}

namespace {

// A real module's program headers, to damage one field of one of them.
struct ModuleFile {
  std::string bytes;
  Elf64_Ehdr header;
  std::vector<Elf64_Phdr> segments;

  explicit ModuleFile(const std::string& path) : bytes(read_file(path)) {
    std::memcpy(&header, bytes.data(), sizeof header);
    segments.resize(header.e_phnum);
    for (std::size_t i = 0; i < segments.size(); ++i)
      std::memcpy(&segments[i], bytes.data() + header.e_phoff + i * sizeof(Elf64_Phdr), sizeof(Elf64_Phdr));
  }
  std::size_t index_of(const std::function<bool(const Elf64_Phdr&)>& wanted) const {
    for (std::size_t i = 0; i < segments.size(); ++i)
      if (wanted(segments[i])) return i;
    ADD_FAILURE() << "no such segment";
    return 0;
  }
  // The bytes with segment i's header changed by `change`.
  std::string with(std::size_t i, const std::function<void(Elf64_Phdr&)>& change) const {
    Elf64_Phdr segment = segments.at(i);
    change(segment);
    std::string changed = bytes;
    std::memcpy(changed.data() + header.e_phoff + i * sizeof(Elf64_Phdr), &segment, sizeof segment);
    return changed;
  }
};

bool loadable(const Elf64_Phdr& segment) { return segment.p_type == PT_LOAD; }

}  // namespace

// Damaged copies of a real module that the system's loader would crash on,
// or that would crash the host once loaded: probe, panel, fly and serve each
// refuse every one with one line and exit status 2, and write nothing.
TEST(ModuleLoading, ADamagedModuleIsRefusedByEveryCommand) {
  const ModuleFile module(module_path("talvo_starter"));
  const std::size_t first_load = module.index_of(loadable);
  // The read-only data: the last loadable segment before the writable one.
  std::size_t read_only = first_load;
  for (std::size_t i = 0; i < module.segments.size(); ++i)
    if (loadable(module.segments[i]) && !(module.segments[i].p_flags & PF_W) && !(module.segments[i].p_flags & PF_X))
      read_only = i;
  const std::size_t code = module.index_of([](const Elf64_Phdr& s) { return loadable(s) && (s.p_flags & PF_X); });
  struct Case {
    std::string what, bytes, problem;
  };
  const Case cases[] = {
      {"read-only segment 32 MiB larger in memory",
       module.with(read_only, [](Elf64_Phdr& s) { s.p_memsz += 32u << 20; }), "is read-only but takes more memory"},
      {"code moved over the read-only data", module.with(code, [](Elf64_Phdr& s) { s.p_vaddr += 0x1000; }),
       "overlaps the one before it"},
      {"first loadable segment of no type", module.with(first_load, [](Elf64_Phdr& s) { s.p_type = PT_NULL; }),
       "lies outside what the module loads"},
      {"first loadable segment a note", module.with(first_load, [](Elf64_Phdr& s) { s.p_type = PT_NOTE; }),
       "lies outside what the module loads"},
      {"read-only segment filled from less of the file",
       module.with(read_only, [](Elf64_Phdr& s) { s.p_filesz -= 0x1000; }), "is read-only but takes more memory"},
      {"segments out of order", module.with(read_only, [](Elf64_Phdr& s) { s.p_vaddr = 0x800; }),
       "lies before the one before it"},
      // Passes every check of the file; the loader runs its first code and crashes.
      {"code not executable", module.with(code, [](Elf64_Phdr& s) { s.p_flags = PF_R | PF_W; }),
       "the loader crashed on it"},
  };
  const fs::path folder = test_folder();
  const fs::path gauges = folder / "gauges", panel = folder / "panel.cfg", script = folder / "flight";
  const fs::path out = folder / "out";
  fs::create_directories(gauges);
  fs::create_directories(out);
  write_file(panel, panel_text("talvo_starter", "talvo_starter"));
  write_file(script, "0 heading=90\n");
  const std::string copy = (gauges / "talvo_starter.gau").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(copy, c.bytes);
    expect_refused({"probe", copy}, copy + ": not a gauge module: ", c.problem);
    const std::string line = panel.string() + ": line 3: gauge00: talvo_starter.gau: not a gauge module: ";
    expect_refused({"panel", panel.string(), "--gauges", gauges.string(), "--json"}, line, c.problem);
    expect_refused({"fly", panel.string(), "--gauges", gauges.string(), "--script", script.string(), "--seconds", "1",
                    "--out", (out / "flight.webp").string()},
                   line, c.problem);
    expect_refused({"serve", panel.string(), "--gauges", gauges.string(), "--listen", "127.0.0.1:0"}, line, c.problem);
  }
  EXPECT_TRUE(fs::is_empty(out));
}

// Every byte of a real module's ELF and program headers changed in turn:
// each copy is probed as a module or refused with one line, and none ends
// the host. The copies are probed eight at a time.
TEST(ModuleLoading, NoChangedHeaderByteEndsTheHost) {
  const ModuleFile module(module_path("talvo_starter"));
  const std::size_t headers_end = module.header.e_phoff + module.segments.size() * sizeof(Elf64_Phdr);
  const fs::path folder = test_folder();
  struct Running {
    pid_t pid;
    std::size_t at;
    fs::path err;
  };
  std::vector<Running> running;
  auto finish = [&](const Running& run) {
    int status = 0;
    waitpid(run.pid, &status, 0);
    const std::string err = read_file(run.err);
    SCOPED_TRACE("byte " + std::to_string(run.at) + ": " + err);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), code == 0 ? 0 : 1);
  };
  for (std::size_t at = 0; at < headers_end; ++at) {
    const fs::path copy = folder / (std::to_string(at) + ".gau"), err = folder / (std::to_string(at) + ".err");
    std::string bytes = module.bytes;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    write_file(copy, bytes);
    if (running.size() == 8) {
      finish(running.front());
      running.erase(running.begin());
    }
    const pid_t pid = fork();
    if (pid == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(quiet, 1);
      dup2(err_fd, 2);
      testing_support::exec_host({"probe", copy.string()});
    }
    running.push_back({pid, at, err});
  }
  for (const Running& run : running) finish(run);
}

// The trial load alone: a module the loader crashes on ends the child, and
// the host hears why.
TEST(ModuleLoading, TheTrialLoadTellsWhatBecameOfTheChild) {
  const ModuleFile module(module_path("talvo_starter"));
  const fs::path folder = test_folder();
  const std::size_t code = module.index_of([](const Elf64_Phdr& s) { return loadable(s) && (s.p_flags & PF_X); });
  write_file(folder / "crashing.gau", module.with(code, [](Elf64_Phdr& s) { s.p_flags = PF_R | PF_W; }));
  EXPECT_EQ(host::trial_load_problem(fs::absolute(module_path("talvo_starter")).string()), "");
  EXPECT_EQ(host::trial_load_problem((folder / "crashing.gau").string()),
            "the loader crashed on it (Segmentation fault)");
  EXPECT_NE(host::trial_load_problem((folder / "missing.gau").string()).find("cannot be loaded as a library"),
            std::string::npos);
}
