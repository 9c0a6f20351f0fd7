#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host_error.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The temporaries being written, for the signal handler to remove. Each slot
// holds a path made before its file, so the handler only reads and unlinks.
constexpr std::size_t MOST_TEMPORARIES = 8192;
std::array<char* volatile, MOST_TEMPORARIES> temporaries{};

#if defined(_WIN32)

extern "C" void remove_temporaries_and_stop(int signal_number) {
  for (char* path : temporaries)
    if (path) unlink(path);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void remove_temporaries_when_interrupted() {
  static const bool installed = [] {
    for (int signal_number : {SIGINT, SIGTERM, SIGBREAK}) std::signal(signal_number, remove_temporaries_and_stop);
    return true;
  }();
  (void)installed;
}

#else

// What each signal did before, to hand it back: the process then ends as the
// signal would have ended it, and a handler that was there (a sanitizer's
// report of a crash) still runs.
struct sigaction earlier_actions[NSIG];

extern "C" void remove_temporaries_and_stop(int signal_number) {
  for (char* path : temporaries)
    if (path) unlink(path);
  sigaction(signal_number, &earlier_actions[signal_number], nullptr);
  raise(signal_number);
}

// Every signal whose default ends the process, SIGKILL aside, as it cannot
// be caught; one the process was started ignoring stays ignored.
void remove_temporaries_when_interrupted() {
  static const bool installed = [] {
    std::vector<int> ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                               SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                               SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
#if defined(SIGSTKFLT)
    ending.push_back(SIGSTKFLT);
#endif
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) ending.push_back(signal_number);
    for (const int signal_number : ending) {
      struct sigaction earlier {};
      if (sigaction(signal_number, nullptr, &earlier) != 0 || earlier.sa_handler == SIG_IGN) continue;
      earlier_actions[signal_number] = earlier;
      struct sigaction removing {};
      removing.sa_handler = remove_temporaries_and_stop;
      sigfillset(&removing.sa_mask);
      sigaction(signal_number, &removing, nullptr);
    }
    return true;
  }();
  (void)installed;
}

#endif

std::string reason() { return std::strerror(errno); }

#if defined(_WIN32)
// The file's mode is set by name once it is closed; renaming over a file
// needs the call that replaces it.
int fchmod(int, mode_t) { return 0; }
int fsync(int fd) { return _commit(fd); }
bool replace_file(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
bool replace_file(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
#endif

// More links in a row than any path takes, as the system counts them.
constexpr int MOST_LINKS = 40;

// The file a path names, through any symbolic links, so that a link stays a
// link and its target is what is written: a link to a file not there yet
// (a dangling link) leads to where that file is made.
fs::path resolved(const std::string& path) {
  std::error_code error;
  fs::path target = path;
  for (int links = 0; links < MOST_LINKS && fs::is_symlink(fs::symlink_status(target, error)); ++links) {
    const fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  const fs::path canonical = fs::weakly_canonical(target, error);
  return error ? target : canonical;
}

// A slot of its own for each temporary, whichever writer makes it.
std::size_t free_slot() {
  for (std::size_t slot = 0; slot < MOST_TEMPORARIES; ++slot)
    if (!temporaries[slot]) return slot;
  throw HostError("more than " + std::to_string(MOST_TEMPORARIES) + " files to write");
}

}  // namespace

// A temporary beside its target, open and empty until filled.
struct Temporary {
  std::size_t slot = 0;
  std::string path;
  std::string target;
  int fd = -1;
};

namespace {

void forget(const Temporary& temporary, bool remove) {
  char* path = temporaries[temporary.slot];
  temporaries[temporary.slot] = nullptr;
  if (remove) unlink(path);
  std::free(path);
}

Temporary open_temporary(const std::string& path) {
  remove_temporaries_when_interrupted();
  const std::size_t slot = free_slot();
  const std::string target = resolved(path).string();
  const std::string pattern = target + ".XXXXXX";
  char* registered = strdup(pattern.c_str());
  if (!registered) throw HostError("cannot write " + path + ": out of memory");
  temporaries[slot] = registered;
  const int fd = mkstemp(registered);
  if (fd < 0) {
    const std::string why = reason();
    temporaries[slot] = nullptr;
    std::free(registered);
    throw HostError("cannot write " + path + ": " + why);
  }
  return {slot, registered, target, fd};
}

// Writes the bytes where the temporary's file offset stands; false, with
// errno set, when they cannot all be written (0 for a write that wrote nothing).
bool write_all(int fd, const std::uint8_t* data, std::size_t left) {
  while (left > 0) {
    const auto written = ::write(fd, data, static_cast<unsigned>(std::min<std::size_t>(left, 1u << 30)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = 0;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string write_failure() { return errno ? reason() : "nothing written"; }

// Writes the bytes into the temporary and closes it; removes it and throws
// HostError naming `path` when it cannot.
void fill_temporary(Temporary& temporary, const std::vector<std::uint8_t>& bytes, const std::string& path) {
  const int fd = temporary.fd;
  temporary.fd = -1;
  // A replaced file keeps its mode; a new one is as readable as any new file.
  struct stat existing;
  mode_t mode;
  if (stat(temporary.target.c_str(), &existing) == 0) {
    mode = static_cast<mode_t>(existing.st_mode & 07777);
  } else {
    const mode_t mask = static_cast<mode_t>(umask(0));
    umask(mask);
    mode = static_cast<mode_t>(0666 & ~mask);
  }
  if (!write_all(fd, bytes.data(), bytes.size())) {
    const std::string why = write_failure();
    close(fd);
    forget(temporary, true);
    throw HostError("cannot write " + path + ": " + why);
  }
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0 || close(fd) != 0) {
    const std::string why = reason();
    forget(temporary, true);
    throw HostError("cannot write " + path + ": " + why);
  }
}

Temporary write_temporary(const OutputFile& file) {
  Temporary temporary = open_temporary(file.path);
  fill_temporary(temporary, file.bytes, file.path);
  return temporary;
}

}  // namespace

void write_standard_output(const std::string& text, const std::string& what) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw HostError("cannot write " + what + " to standard output: " + (errno ? reason() : "write failed"));
}

void check_output_target(const std::string& path) {
  if (path.empty()) throw HostError("an output file needs a name");
  const fs::path target = resolved(path);
  std::error_code link_error;
  if (fs::is_symlink(fs::symlink_status(target, link_error)))
    throw HostError(path + ": its symbolic links lead round in a circle");
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error))
    throw HostError(path + ": " + folder.string() + (fs::exists(folder, error) ? " is not a folder" : " does not exist"));
#if defined(_WIN32)
  constexpr int FOLDER_ACCESS = W_OK;
#else
  constexpr int FOLDER_ACCESS = W_OK | X_OK;
#endif
  if (access(folder.string().c_str(), FOLDER_ACCESS) != 0)
    throw HostError(path + ": the folder " + folder.string() + " is not writable");
  struct stat existing;
  if (stat(target.string().c_str(), &existing) != 0) return;
  if (S_ISDIR(existing.st_mode)) throw HostError(path + " is a folder");
  if (!S_ISREG(existing.st_mode)) throw HostError(path + " exists and is not a regular file");
  // Mode bits too: as root, access() grants what no user was given.
  if (access(target.string().c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)
    throw HostError(path + " exists and is not writable");
}

void check_output_not_input(const std::string& path, const std::vector<std::string>& inputs) {
  const fs::path target = resolved(path);
  for (const std::string& input : inputs) {
    std::error_code error;
    if (fs::equivalent(target, input, error) && !error)
      throw HostError(path + " is " + (input == path ? "" : input + ", ") +
                      "one of the run's input files, which writing it would destroy");
  }
}

void write_output_files(const std::vector<OutputFile>& files) {
  if (files.size() > MOST_TEMPORARIES) throw HostError("more than " + std::to_string(MOST_TEMPORARIES) + " files to write");
  for (const OutputFile& file : files) check_output_target(file.path);
  std::vector<Temporary> written;
  try {
    for (const OutputFile& file : files) written.push_back(write_temporary(file));
  } catch (...) {
    for (const Temporary& temporary : written) forget(temporary, true);
    throw;
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!replace_file(written[i].path, written[i].target)) {
      const std::string why = reason();
      for (std::size_t j = i; j < written.size(); ++j) forget(written[j], true);
      throw HostError("cannot write " + files[i].path + ": " + why);
    }
    forget(written[i], false);
  }
}

OutputInProgress::OutputInProgress(const std::string& path) : path_(path) {
  check_output_target(path);
  temporary_ = std::make_unique<Temporary>(open_temporary(path));
}

OutputInProgress::~OutputInProgress() {
  if (!temporary_) return;
  if (temporary_->fd >= 0) close(temporary_->fd);
  forget(*temporary_, true);
}

void OutputInProgress::append(const std::uint8_t* data, std::size_t size) {
  if (!temporary_) throw HostError("cannot write " + path_ + " once it is written");
  if (!write_all(temporary_->fd, data, size)) throw HostError("cannot write " + path_ + ": " + write_failure());
}

void OutputInProgress::rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
  if (!temporary_) throw HostError("cannot write " + path_ + " once it is written");
  const int fd = temporary_->fd;
  errno = 0;
  if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 || !write_all(fd, data, size) || lseek(fd, 0, SEEK_END) < 0)
    throw HostError("cannot write " + path_ + ": " + write_failure());
}

void OutputInProgress::commit(const std::vector<std::uint8_t>& bytes) {
  if (!temporary_) throw HostError("cannot write " + path_ + " twice");
  const std::unique_ptr<Temporary> temporary = std::move(temporary_);
  fill_temporary(*temporary, bytes, path_);
  if (!replace_file(temporary->path, temporary->target)) {
    const std::string why = reason();
    forget(*temporary, true);
    throw HostError("cannot write " + path_ + ": " + why);
  }
  forget(*temporary, false);
}

}  // namespace host
