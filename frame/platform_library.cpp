#include "platform_library.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>

namespace platform {

const char* library_file(const char* name) { return name; }

Library load_library(const char* name) { return reinterpret_cast<Library>(LoadLibraryA(library_file(name))); }

Library find_library(const char* name) { return reinterpret_cast<Library>(GetModuleHandleA(library_file(name))); }

void* library_symbol(Library library, const char* symbol) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

void release_library(Library library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace platform

#else
#include <dlfcn.h>

#include <cstdlib>

namespace platform {

// Natively the sound library is "libGaugeSound.so" on the loader's search
// path; GAUGESOUND_LIBRARY names another file, as a test host does.
const char* library_file(const char* name) {
  if (std::strcmp(name, "GaugeSound") == 0) {
    const char* chosen = std::getenv("GAUGESOUND_LIBRARY");
    return chosen && *chosen ? chosen : "libGaugeSound.so";
  }
  return name;
}

Library load_library(const char* name) { return dlopen(library_file(name), RTLD_NOW | RTLD_LOCAL); }

// RTLD_NOLOAD still counts a reference when it finds the library; giving it
// back at once leaves the count as it was, as a find must.
Library find_library(const char* name) {
  Library found = dlopen(library_file(name), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (found) dlclose(found);
  return found;
}

void* library_symbol(Library library, const char* symbol) { return dlsym(library, symbol); }

void release_library(Library library) { dlclose(library); }

}  // namespace platform
#endif
