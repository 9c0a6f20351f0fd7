/*
 * Puts a set of finished files in place through temporaries that lie beside their targets.
 * write_output_files checks the targets, installs the signal handlers, writes one temporary per
 * file and then renames them one after another; an exception before the first rename removes what
 * was written. The table of paths is shared with the handler: write_temporary fills a slot before
 * its file exists, and forget empties it once the file is renamed or given up.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host_error.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The temporaries being written, for the signal handler to remove. Each slot
// holds a path made before its file, so the handler only reads and unlinks.
constexpr std::size_t MOST_TEMPORARIES = 8192;
// The pointers are volatile, not the characters, so that a store to a slot is really made before
// the call that follows it. Null marks a free slot.
std::array<char* volatile, MOST_TEMPORARIES> temporaries{};

extern "C" void remove_temporaries_and_stop(int signal_number) {
  for (char* path : temporaries)
    if (path) unlink(path);
  // With the default action back, raising the signal again ends the process by that signal, so a
  // parent sees an interrupted run and not an ordinary exit.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void remove_temporaries_when_interrupted() {
  // The initialiser of a static local runs once, so later calls leave the handlers as they are.
  static const bool installed = [] {
#if defined(_WIN32)
    for (int signal_number : {SIGINT, SIGTERM, SIGBREAK}) std::signal(signal_number, remove_temporaries_and_stop);
#else
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal_number, remove_temporaries_and_stop);
#endif
    return true;
  }();
  (void)installed;
}

// Must be called before anything else that may change errno, such as close, unlink or free; the
// callers below copy the text first and tidy up after.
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

// The file a path names, through any symbolic links, so that a link stays a
// link and its target is what is replaced.
fs::path resolved(const std::string& path) {
  std::error_code error;
  // The part of the path that exists is resolved and the rest kept, so a target that is still to
  // be made works too.
  const fs::path target = fs::weakly_canonical(path, error);
  return error ? fs::path(path) : target;
}

struct Temporary {
  std::size_t slot;
  std::string path;
  std::string target;
};

// The slot is emptied before its string is freed, so that the handler cannot follow a pointer to
// freed memory. `remove` is false after a rename, when nothing is left under the temporary name.
void forget(const Temporary& temporary, bool remove) {
  char* path = temporaries[temporary.slot];
  temporaries[temporary.slot] = nullptr;
  if (remove) unlink(path);
  std::free(path);
}

Temporary write_temporary(const OutputFile& file, std::size_t slot) {
  const std::string target = resolved(file.path).string();
  // In the target's own folder, since a rename cannot cross file systems. mkstemp needs the six
  // X's at the end.
  std::string path = target + ".XXXXXX";
  char* registered = strdup(path.c_str());
  if (!registered) throw HostError("cannot write " + file.path + ": out of memory");
  // mkstemp fills in the X's in this same buffer, so the handler sees the final name without a
  // second store to the slot.
  temporaries[slot] = registered;
  Temporary temporary{slot, "", target};
  const int fd = mkstemp(registered);
  if (fd < 0) {
    const std::string why = reason();
    temporaries[slot] = nullptr;
    std::free(registered);
    throw HostError("cannot write " + file.path + ": " + why);
  }
  temporary.path = registered;
  // A replaced file keeps its mode; a new one is as readable as any new file.
  struct stat existing;
  mode_t mode;
  if (stat(target.c_str(), &existing) == 0) {
    // Drops the file type bits and keeps the permission, set-id and sticky bits.
    mode = static_cast<mode_t>(existing.st_mode & 07777);
  } else {
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0666 & ~022 = 0644, where mkstemp made it 0600.
    const mode_t mask = static_cast<mode_t>(umask(0));
    umask(mask);
    mode = static_cast<mode_t>(0666 & ~mask);
  }
  const std::uint8_t* data = file.bytes.data();
  std::size_t left = file.bytes.size();
  // One write may take fewer bytes than asked, so the rest is offered again. An interrupted call
  // is retried, while a result of 0 counts as a failure, or the loop could spin. An empty file
  // skips the loop.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const std::string why = written < 0 ? reason() : "nothing written";
      close(fd);
      forget(temporary, true);
      throw HostError("cannot write " + file.path + ": " + why);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // Synced before the rename, so that the target's name does not come to stand for bytes not yet
  // on the disk. close is checked as well, since some file systems report a failed write only
  // there.
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0 || close(fd) != 0) {
    const std::string why = reason();
    forget(temporary, true);
    throw HostError("cannot write " + file.path + ": " + why);
  }
  return temporary;
}

}  // namespace

void write_standard_output(const std::string& text, const std::string& what) {
  // A short fwrite need not set errno; cleared here, a 0 afterwards means that there is no reason
  // to quote.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw HostError("cannot write " + what + " to standard output: " + (errno ? reason() : "write failed"));
}

void check_output_target(const std::string& path) {
  if (path.empty()) throw HostError("an output file needs a name");
  const fs::path target = resolved(path);
  // A bare name such as out.png can come back without a parent, which means the current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error))
    throw HostError(path + ": " + folder.string() + (fs::exists(folder, error) ? " is not a folder" : " does not exist"));
#if defined(_WIN32)
  constexpr int FOLDER_ACCESS = W_OK;
#else
  // Making and renaming an entry takes the right to search the folder as well as to write it.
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

void write_output_files(const std::vector<OutputFile>& files) {
  // A file's slot is its index in the list, so the list must fit the table.
  if (files.size() > MOST_TEMPORARIES) throw HostError("more than " + std::to_string(MOST_TEMPORARIES) + " files to write");
  for (const OutputFile& file : files) check_output_target(file.path);
  remove_temporaries_when_interrupted();
  std::vector<Temporary> written;
  try {
    // The slot is the number of temporaries finished so far: 0, 1, 2 and on. A write_temporary
    // that throws has already given up its own slot, so the handler below deals with the earlier
    // ones.
    for (const OutputFile& file : files) written.push_back(write_temporary(file, written.size()));
  } catch (...) {
    for (const Temporary& temporary : written) forget(temporary, true);
    throw;
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!replace_file(written[i].path, written[i].target)) {
      const std::string why = reason();
      // With three files and a failure at i = 1, slots 1 and 2 are given up here; slot 0 was
      // emptied after its rename.
      for (std::size_t j = i; j < written.size(); ++j) forget(written[j], true);
      throw HostError("cannot write " + files[i].path + ": " + why);
    }
    forget(written[i], false);
  }
}

}  // namespace host
