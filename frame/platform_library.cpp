#include "platform_library.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#include <winternl.h>

namespace platform {

namespace {

constexpr char SOUND_FILE[] = "GaugeSound.dll";

// Whether `path` ends in the file name `name`, letters compared without case
// as Windows compares file names.
bool names_file(const UNICODE_STRING& path, const char* name) {
  const std::size_t name_length = std::strlen(name);
  const std::size_t path_length = path.Length / sizeof(WCHAR);
  if (!path.Buffer || path_length < name_length) return false;
  const WCHAR* tail = path.Buffer + (path_length - name_length);
  if (path_length > name_length && tail[-1] != L'\\' && tail[-1] != L'/') return false;
  for (std::size_t i = 0; i < name_length; ++i) {
    const WCHAR c = tail[i] >= L'A' && tail[i] <= L'Z' ? static_cast<WCHAR>(tail[i] - L'A' + L'a') : tail[i];
    const char n = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (c != static_cast<unsigned char>(n)) return false;
  }
  return true;
}

using LockLoader = LONG(NTAPI*)(ULONG flags, ULONG* state, ULONG_PTR* cookie);
using UnlockLoader = LONG(NTAPI*)(ULONG flags, ULONG_PTR cookie);
using QueryProcess = LONG(NTAPI*)(HANDLE process, PROCESSINFOCLASS what, PVOID into, ULONG size, ULONG* written);

template <class Entry>
Entry ntdll_entry(const char* name) {
  static const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, name)));
}

// The process's own environment block, where the loader keeps its list of
// modules; it stays where it is while the process runs.
const PEB* process_block() {
  static const PEB* const block = [] {
    PROCESS_BASIC_INFORMATION basic{};
    const auto query = ntdll_entry<QueryProcess>("NtQueryInformationProcess");
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0)
      return static_cast<const PEB*>(nullptr);
    return static_cast<const PEB*>(basic.PebBaseAddress);
  }();
  return block;
}

// The module of that file name among those the process has loaded, found in
// the loader's own list under its lock, as GetModuleHandleA finds it on
// Windows: Wine's GetModuleHandleA searches the whole DLL path for a library
// that is not loaded, some twenty look-ups on disk at every pre-update.
Library loaded_module_named(const char* file_name) {
  static const auto lock = ntdll_entry<LockLoader>("LdrLockLoaderLock");
  static const auto unlock = ntdll_entry<UnlockLoader>("LdrUnlockLoaderLock");
  const PEB* block = process_block();
  ULONG_PTR cookie = 0;
  if (!lock || !unlock || !block || !block->Ldr || lock(0, nullptr, &cookie) < 0)
    return reinterpret_cast<Library>(GetModuleHandleA(file_name));
  Library found = nullptr;
  const LIST_ENTRY* head = &block->Ldr->InMemoryOrderModuleList;
  for (const LIST_ENTRY* link = head->Flink; link != head && !found; link = link->Flink) {
    const auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    if (names_file(entry->FullDllName, file_name)) found = entry->DllBase;
  }
  unlock(0, cookie);
  return found;
}

}  // namespace

const char* library_file(const char* name) {
  if (std::strcmp(name, SOUND_LIBRARY) != 0) return name;
  static char path[MAX_PATH + sizeof SOUND_FILE + 1];
  DWORD length = GetDllDirectoryA(MAX_PATH, path);
  if (length > 0 && length < MAX_PATH) {
    if (path[length - 1] != '\\' && path[length - 1] != '/') path[length++] = '\\';
  } else {
    length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return SOUND_FILE;
    while (length > 0 && path[length - 1] != '\\' && path[length - 1] != '/') --length;
  }
  std::memcpy(path + length, SOUND_FILE, sizeof SOUND_FILE);
  return path;
}

Library load_library(const char* name) { return reinterpret_cast<Library>(LoadLibraryA(library_file(name))); }

Library find_library(const char* name) {
  if (std::strcmp(name, SOUND_LIBRARY) == 0) return loaded_module_named(SOUND_FILE);
  return reinterpret_cast<Library>(GetModuleHandleA(name));
}

void* library_symbol(Library library, const char* symbol) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

void release_library(Library library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace platform

#else
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform {

namespace {

constexpr char SOUND_FILE[] = "libGaugeSound.so";

// libGaugeSound.so beside the running program, worked out once: the program
// does not move while it runs.
const char* sound_file_beside_program() {
  static char path[PATH_MAX + sizeof SOUND_FILE] = "";
  static const bool known = [] {
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0 || length >= PATH_MAX) return false;
    ssize_t folder = length;
    while (folder > 0 && path[folder - 1] != '/') --folder;
    std::memcpy(path + folder, SOUND_FILE, sizeof SOUND_FILE);
    return true;
  }();
  return known ? path : SOUND_FILE;
}

// How many libraries the process has loaded and unloaded so far: while
// neither count moves, the set of loaded libraries is the one seen before.
struct LoadCounts {
  unsigned long long adds = 0, subs = 0;
  bool operator==(const LoadCounts&) const = default;
};

int read_load_counts(dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<LoadCounts*>(data) = {info->dlpi_adds, info->dlpi_subs};
  return 1;
}

struct LoadedUnder {
  const char* path;
  bool found;
};

int compare_loaded_name(dl_phdr_info* info, std::size_t, void* data) {
  auto* wanted = static_cast<LoadedUnder*>(data);
  wanted->found = info->dlpi_name && std::strcmp(info->dlpi_name, wanted->path) == 0;
  return wanted->found ? 1 : 0;
}

// Whether a library of the process was loaded from this path, read from the
// loader's list without touching the disk. The last answer is kept with the
// path and the load counts it was given for: a gauge asks for the same path
// at every pre-update, and the list is seldom changed in between.
bool loaded_under(const char* path) {
  static char last_path[PATH_MAX] = "";
  static LoadCounts last_counts;
  static bool last_found = false;
  LoadCounts counts;
  dl_iterate_phdr(read_load_counts, &counts);
  if (counts == last_counts && std::strcmp(path, last_path) == 0) return last_found;
  LoadedUnder wanted{path, false};
  dl_iterate_phdr(compare_loaded_name, &wanted);
  if (std::strlen(path) < sizeof last_path) {
    std::strcpy(last_path, path);
    last_counts = counts;
    last_found = wanted.found;
  }
  return wanted.found;
}

}  // namespace

const char* library_file(const char* name) {
  if (std::strcmp(name, SOUND_LIBRARY) != 0) return name;
  const char* chosen = std::getenv(SOUND_LIBRARY_VARIABLE);
  return chosen && *chosen ? chosen : sound_file_beside_program();
}

// A missing file is told by one failed look-up of its path, where dlopen
// would take three times as long to fail; a library loaded from a path that
// is gone since is still dlopen's to hand out.
Library load_library(const char* name) {
  const char* file = library_file(name);
  struct stat status;
  if (std::strchr(file, '/') && stat(file, &status) != 0 && !loaded_under(file)) return nullptr;
  return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

// A path is looked for among the names of the loaded libraries first: asked
// for a library that is not loaded, RTLD_NOLOAD still opens the file to
// compare it with every loaded one. Found, RTLD_NOLOAD yields its handle from
// the name alone; it counts a reference, which is given back at once, so that
// the count stays as it was, as a find must.
Library find_library(const char* name) {
  const char* file = library_file(name);
  if (std::strchr(file, '/') && !loaded_under(file)) return nullptr;
  Library found = dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (found) dlclose(found);
  return found;
}

void* library_symbol(Library library, const char* symbol) { return dlsym(library, symbol); }

void release_library(Library library) { dlclose(library); }

}  // namespace platform
#endif
