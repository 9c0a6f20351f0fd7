#include "loaded_library.h"

#include "host_error.h"
#include "module.h"

#include <cctype>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace host {

#if defined(_WIN32)

namespace {

BOOL CALLBACK take_language(HMODULE library, LPCSTR type, LPCSTR name, WORD language, LONG_PTR context) {
  auto& records = *reinterpret_cast<std::vector<GAUGE_RESOURCE>*>(context);
  HRSRC found = FindResourceExA(library, type, name, language);
  HGLOBAL loaded = found ? LoadResource(library, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data)
    records.push_back({RESOURCE_TYPE_BITMAP, static_cast<UINT32>(reinterpret_cast<ULONG_PTR>(name)), language,
                       static_cast<UINT32>(SizeofResource(library, found)), static_cast<const unsigned char*>(data)});
  return TRUE;
}

// Bitmaps named by text rather than by a number are none an element can name.
BOOL CALLBACK take_name(HMODULE library, LPCSTR type, LPSTR name, LONG_PTR context) {
  if (IS_INTRESOURCE(name)) EnumResourceLanguagesA(library, type, name, take_language, context);
  return TRUE;
}

}  // namespace

std::vector<GAUGE_RESOURCE> read_bitmap_resources(platform::Library library, const LibraryImage&) {
  std::vector<GAUGE_RESOURCE> records;
  // A module without bitmaps makes the search fail; it then finds nothing.
  EnumResourceNamesA(static_cast<HMODULE>(library), MAKEINTRESOURCEA(RESOURCE_TYPE_BITMAP), take_name,
                     reinterpret_cast<LONG_PTR>(&records));
  return records;
}

std::string trial_load_problem(const std::string&) { return ""; }

std::string load_failure_reason(const std::string&) {
  const DWORD code = GetLastError();
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  std::string reason = text;
  // The system's texts leave a place for the file's name.
  if (const auto place = reason.find("%1"); place != std::string::npos) reason.replace(place, 2, "the file");
  while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) reason.pop_back();
  return (reason.empty() ? "" : reason + " ") + "(error " + std::to_string(code) + ")";
}

#else

std::vector<GAUGE_RESOURCE> read_bitmap_resources(platform::Library library, const LibraryImage& image) {
  std::vector<GAUGE_RESOURCE> records;
  auto* exported =
      static_cast<const GAUGE_RESOURCE_TABLE*>(platform::library_symbol(library, GAUGE_RESOURCE_TABLE_SYMBOL));
  if (!exported) return records;
  if (!image.holds_records(exported)) throw HostError("resource table lies outside the module");
  if (exported->version != GAUGE_RESOURCE_TABLE_VERSION)
    throw HostError("resource table of version " + std::to_string(exported->version) + ", not " +
                    std::to_string(GAUGE_RESOURCE_TABLE_VERSION) + ": the module was built against another host");
  const GAUGE_RESOURCE* table = exported->resources;
  if (!table) return records;
  // The table ends at a record without data.
  for (std::size_t i = 0;; ++i) {
    if (i >= MAX_RESOURCES)
      throw HostError("resource table does not end within " + std::to_string(MAX_RESOURCES) + " entries");
    if (!image.holds_records(&table[i])) throw HostError("resource table runs past the end of the module");
    if (!table[i].data) break;
    if (table[i].type == RESOURCE_TYPE_BITMAP) records.push_back(table[i]);
  }
  return records;
}

namespace {

// Longer than any module takes to load; a child still loading then is stopped.
constexpr unsigned TRIAL_LOAD_SECONDS = 10;

[[noreturn]] void trial_load_in_child(const char* path, int answer) {
  // Nothing of the child's reaches the user but its answer: a crash reported
  // by a sanitizer's handler would be many lines, and a core file is not
  // wanted. Every signal does what it does by default, none the host's own
  // handling (which removes the host's output temporaries).
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) dup2(quiet, STDERR_FILENO), dup2(quiet, STDOUT_FILENO);
  for (int signal = 1; signal < NSIG; ++signal)
    if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_UNBLOCK, &all, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  alarm(TRIAL_LOAD_SECONDS);
  if (!dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    const char* said = dlerror();
    const std::string reason = said ? said : "no reason given";
    [[maybe_unused]] const auto written = write(answer, reason.data(), reason.size());
    _exit(1);
  }
  _exit(0);
}

}  // namespace

std::string trial_load_problem(const std::string& path) {
  int answer[2];
  if (pipe(answer) != 0) throw HostError(std::string("cannot make a pipe for the trial load: ") + std::strerror(errno));
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(answer[0]), close(answer[1]);
    throw HostError(std::string("cannot start the trial load: ") + std::strerror(error));
  }
  if (child == 0) {
    close(answer[0]);
    trial_load_in_child(path.c_str(), answer[1]);
  }
  close(answer[1]);
  std::string said;
  char buffer[512];
  for (;;) {
    const ssize_t got = read(answer[0], buffer, sizeof buffer);
    if (got > 0 && said.size() < 4096) said.append(buffer, static_cast<std::size_t>(got));
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  close(answer[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return "its trial load could not be waited for";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && !said.empty()) {
    const std::string named = path + ": ";
    if (said.starts_with(named)) said.erase(0, named.size());
    return "it cannot be loaded as a library: " + said;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return "the loader did not finish loading it within " + std::to_string(TRIAL_LOAD_SECONDS) + " s";
  if (WIFSIGNALED(status)) return std::string("the loader crashed on it (") + strsignal(WTERMSIG(status)) + ")";
  return "the loader failed on it (its trial load ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
}

std::string load_failure_reason(const std::string& path) {
  const char* said = dlerror();
  std::string reason = said ? said : "no reason given";
  // The loader names the file first; the caller's line names it already.
  const std::string named = path + ": ";
  if (reason.starts_with(named)) reason.erase(0, named.size());
  return reason;
}

#endif

}  // namespace host
