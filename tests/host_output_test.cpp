// What gauge-host writes: only where its user could write the file, whole or
// not at all, and an output it could not write is a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bitmap.h"
#include "gauge_test_support.h"

using testing_support::expect_refused;
using testing_support::module_path;
using testing_support::run_host;

namespace fs = std::filesystem;

namespace {

std::string bad_module(const std::string& variant) { return std::string(BAD_MODULE_DIR) + "/bad_" + variant + ".gau"; }

// An empty folder of the test's own.
fs::path fresh_folder(const std::string& name) {
  const fs::path folder = fs::path(TEST_BINARY_DIR) / "output_test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A target that exists and is not a regular file, or that its user could not
// write, is refused before anything is drawn, and stays as it was.
TEST(HostOutput, TargetsItMustNotReplace) {
  const fs::path folder = fresh_folder("targets");
  const fs::path read_only = folder / "read_only.png";
  std::ofstream(read_only) << "kept";
  fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read);
  const fs::path fifo = folder / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const fs::path subfolder = folder / "a_folder.png";
  fs::create_directory(subfolder);
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path out;
    std::string problem;
  };
  const Case cases[] = {
      {read_only, "exists and is not writable"},
      {fifo, "exists and is not a regular file"},
      {subfolder, "is a folder"},
      {folder / "missing" / "x.png", "does not exist"},
  };
  const std::string gauge = module_path("talvo_starter");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    expect_refused({"render", gauge, "--out", c.out.string()}, c.out.string(), c.problem);
    expect_refused({"sheet", GAUGE_DIR, "--out", c.out.string()}, c.out.string(), c.problem);
  }
  EXPECT_EQ(contents(read_only), "kept");
  EXPECT_EQ(fs::status(read_only).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  // Root may write a folder whatever its mode; only others are stopped there.
  if (geteuid() != 0) expect_refused({"render", gauge, "--out", (locked / "x.png").string()}, "locked", "not writable");
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"a_folder.png", "fifo.png", "locked", "read_only.png"}));
  fs::permissions(locked, fs::perms::owner_all);
}

// A file that is replaced keeps its mode, and nothing else is left beside it.
TEST(HostOutput, AReplacedFileKeepsItsMode) {
  const fs::path folder = fresh_folder("replaced");
  const fs::path out = folder / "starter.png";
  std::ofstream(out) << "old";
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const auto run = run_host({"render", module_path("talvo_starter"), "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(contents(out).substr(1, 3), "PNG");
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"starter.png"});
}

// bitmaps writes every file or none, and each file's header points at its
// rows, a palette shorter than 256 colours included.
TEST(HostOutput, BitmapsAreWrittenAllOrNothing) {
  const fs::path folder = fresh_folder("bitmaps");
  fs::create_directory(folder / "0200.bmp");
  expect_refused({"bitmaps", bad_module("good"), folder.string()}, "0200.bmp", "is a folder");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"0200.bmp"});

  fs::remove(folder / "0200.bmp");
  const auto run = run_host({"bitmaps", bad_module("good"), folder.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"0100.bmp", "0200.bmp", "0201.bmp", "0300.bmp"}));
  const std::string file = contents(folder / "0300.bmp");
  ASSERT_GT(file.size(), 14u);
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i])); };
  EXPECT_EQ(byte(10) | byte(11) << 8 | byte(12) << 16 | byte(13) << 24, 14u + 40u + 16u * 4u);
  const host::Bitmap read = host::decode_dib(reinterpret_cast<const unsigned char*>(file.data()) + 14, file.size() - 14);
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.pixels.at(0), 0u);
}

// A probe document that could not be written is an error, with the reason.
TEST(HostOutput, AnUnwritableDocumentIsAFailure) {
  const fs::path err = fresh_folder("full") / "err";
  const std::string command = std::string(GAUGE_HOST) + " probe " + module_path("talvo_starter") + " > /dev/full 2> " + err.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(contents(err).find("cannot write the probe document to standard output: No space left on device"),
            std::string::npos)
      << contents(err);
}

// Text in the Western Windows code page reads the same in the document as
// the renderer draws it, and the document stays valid JSON.
TEST(HostOutput, CodePageTextIsUtf8InTheDocument) {
  const nlohmann::json document = testing_support::probe(bad_module("code_page_text"));
  EXPECT_EQ(document.value("tooltip", ""), "Oil \u00B0C \u20AC \u201D");
}

namespace {

// gauge-host started on its own, killed outright if a test leaves it running.
class RunningHost {
 public:
  explicit RunningHost(const std::vector<std::string>& args) {
    pid_ = fork();
    if (pid_ == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      testing_support::exec_host(args);
    }
  }
  ~RunningHost() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RunningHost(const RunningHost&) = delete;
  RunningHost& operator=(const RunningHost&) = delete;

  bool running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  void send(int signal_number) { kill(pid_, signal_number); }
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return status;
  }

 private:
  pid_t pid_ = 0;
};

}  // namespace

// A long flight ended by any signal whose default ends the process, while its
// animation is being made: the run ends as the signal ends it, its temporary
// goes, and the file it would have replaced is as it was.
TEST(HostOutput, AnInterruptedFlightLeavesNothingBehind) {
  const std::string panels = std::string(TEST_SOURCE_DIR) + "/../panels";
  const fs::path small_panel = fresh_folder("interrupting") / "small.cfg";
  std::ofstream(small_panel) << "[Window00]\nsize_mm=400,300\ngauge00=brisa_clock!brisa_clock, 0, 0, 200\n";
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path folder = fresh_folder("interrupted");
    const fs::path out = folder / "flight.webp";
    std::ofstream(out) << "the last flight";
    // The sample panel for the two a user sends most, a small one for the rest.
    const std::string panel =
        signal_number == SIGINT || signal_number == SIGTERM ? panels + "/sample.cfg" : small_panel.string();
    RunningHost fly({"fly", panel, "--gauges", GAUGE_DIR, "--script", panels + "/demo.flight", "--seconds", "3600",
                     "--out", out.string()});
    // Starting the panel's gauges takes a while on a busy machine: wait for
    // the temporary, however long, while the flight runs.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (names_in(folder).size() < 2 && fly.running() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<std::string> names = names_in(folder);
    ASSERT_EQ(names.size(), 2u) << "no temporary beside " << out;
    EXPECT_EQ(names[1].rfind("flight.webp.", 0), 0u) << names[1];
    fly.send(signal_number);
    const int status = fly.wait();
    EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == signal_number : WEXITSTATUS(status) != 0) << status;
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"flight.webp"});
    EXPECT_EQ(contents(out), "the last flight");
  }
}

// Each command writes one format: an --out named for another is refused
// before anything is drawn, and nothing is made in its place.
TEST(HostOutput, AnOutNamedForAnotherFormatIsRefused) {
  const fs::path folder = fresh_folder("extensions");
  const std::string gauge = module_path("talvo_starter");
  const std::string panel = std::string(TEST_SOURCE_DIR) + "/../panels/sample.cfg";
  const std::string script = std::string(TEST_SOURCE_DIR) + "/../panels/demo.flight";
  const std::vector<std::string> fly{"fly", panel, "--gauges", GAUGE_DIR, "--script", script, "--seconds", "1"};
  struct Case {
    std::vector<std::string> args;
    std::string out, problem;
  };
  const Case cases[] = {
      {{"render", gauge}, "x.jpg", "is PNG, so its name must end in .png"},
      {{"render", gauge}, "x", "must end in .png"},
      {{"sheet", GAUGE_DIR}, "x.webp", "must end in .png"},
      {{"panel", panel, "--gauges", GAUGE_DIR}, "x.png.tmp", "must end in .png"},
      {fly, "x.gif", "is WebP, so its name must end in .webp"},
      {fly, "x.png", "must end in .webp"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    const std::string out = (folder / c.out).string();
    args.insert(args.end(), {"--out", out});
    SCOPED_TRACE(args.front() + " " + c.out);
    expect_refused(args, out, c.problem);
  }
  EXPECT_TRUE(names_in(folder).empty());
  // Any case of the letters will do.
  const auto run = run_host({"render", gauge, "--out", (folder / "x.PNG").string()});
  EXPECT_EQ(run.status, 0) << run.err;
}

// A file grown past the size limit (`ulimit -f`) as it is written: the run
// ends by that signal, and its half-written temporary goes.
TEST(HostOutput, AFileBeyondTheSizeLimitLeavesNothingBehind) {
  const fs::path folder = fresh_folder("size_limit");
  const fs::path out = folder / "starter.png";
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &small);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    testing_support::exec_host({"render", module_path("talvo_starter"), "--out", out.string()});
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_TRUE(names_in(folder).empty());
}

// A flight's file that cannot grow (a full disk; here the size limit with its
// signal ignored, so that the write fails as on a full disk) stops the run
// with one line naming the file and the reason; the frames written go with
// the temporary, and the file it would have replaced is as it was.
TEST(HostOutput, AFlightThatCannotBeWrittenLeavesNothingBehind) {
  const fs::path folder = fresh_folder("flight_full");
  const fs::path out = folder / "flight.webp", err = fresh_folder("flight_full_err") / "err";
  std::ofstream(out) << "the last flight";
  const std::string panels = std::string(TEST_SOURCE_DIR) + "/../panels";
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit small{4000, 4000};
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_IGN);
    const int quiet = open("/dev/null", O_WRONLY);
    const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(quiet, 1);
    dup2(errors, 2);
    testing_support::exec_host({"fly", panels + "/sample.cfg", "--gauges", GAUGE_DIR, "--script",
                                panels + "/demo.flight", "--seconds", "2", "--out", out.string()});
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(contents(err),
            "gauge-host: " + panels + "/sample.cfg: --out cannot write " + out.string() + ": File too large\n");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"flight.webp"});
  EXPECT_EQ(contents(out), "the last flight");
}

// An --out that is one of the run's input files, itself or through a link,
// is refused before anything is drawn, and the input stays as it was.
TEST(HostOutput, AnInputIsNeverTheOutput) {
  const fs::path folder = fresh_folder("inputs");
  const fs::path gauges = folder / "gauges", panel = folder / "panel.cfg", script = folder / "flight.webp";
  const fs::path odd_panel = folder / "cockpit.png";
  fs::create_directories(gauges);
  fs::copy_file(module_path("talvo_starter"), gauges / "talvo_starter.gau");
  const std::string panel_text = "[Window00]\nsize_mm=200,200\ngauge00=talvo_starter!talvo_starter, 0, 0\n";
  std::ofstream(panel) << panel_text;
  std::ofstream(odd_panel) << panel_text;
  std::ofstream(script) << "0 airspeed=0\n";
  const std::string module = (gauges / "talvo_starter.gau").string();
  fs::create_symlink(panel, folder / "panel_link.png");
  fs::create_symlink(module, folder / "module_link.png");
  const std::vector<std::string> panel_run{"--gauges", gauges.string(), "--script", script.string()};
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"panel", odd_panel.string()}, odd_panel.string()},
      {{"panel", panel.string()}, (folder / "panel_link.png").string()},
      {{"panel", panel.string()}, (folder / "module_link.png").string()},
      {{"fly", panel.string(), "--seconds", "1"}, script.string()},
      {{"render", module}, (folder / "module_link.png").string()},
      {{"sheet", gauges.string()}, (folder / "module_link.png").string()},
  };
  const std::string script_text = contents(script), module_bytes = contents(module);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " --out " + c.out);
    std::vector<std::string> args = c.args;
    if (args.front() == "panel" || args.front() == "fly") args.insert(args.end(), panel_run.begin(), panel_run.end());
    args.insert(args.end(), {"--out", c.out});
    expect_refused(args, c.out, "one of the run's input files, which writing it would destroy");
  }
  EXPECT_EQ(contents(panel), panel_text);
  EXPECT_EQ(contents(odd_panel), panel_text);
  EXPECT_EQ(contents(script), script_text);
  EXPECT_EQ(contents(module), module_bytes);
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"cockpit.png", "flight.webp", "gauges", "module_link.png",
                                                        "panel.cfg", "panel_link.png"}));
}

// A symbolic link stays a link, a dangling one too: the file is made where
// it leads; one that leads to a missing folder is refused.
TEST(HostOutput, ADanglingLinkIsMadeWhereItLeads) {
  const fs::path folder = fresh_folder("dangling");
  fs::create_directories(folder / "pictures");
  fs::create_symlink("pictures/starter.png", folder / "link.png");
  fs::create_symlink(folder / "missing" / "starter.png", folder / "nowhere.png");
  const auto run = run_host({"render", module_path("talvo_starter"), "--out", (folder / "link.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
  EXPECT_EQ(contents(folder / "pictures" / "starter.png").substr(1, 3), "PNG");
  EXPECT_EQ(names_in(folder / "pictures"), std::vector<std::string>{"starter.png"});
  expect_refused({"render", module_path("talvo_starter"), "--out", (folder / "nowhere.png").string()}, "nowhere.png",
                 "does not exist");
  EXPECT_TRUE(fs::is_symlink(folder / "nowhere.png"));
}
