// The four operating-system calls that bind an outside library by name at run
// time, behind one small interface: LoadLibraryA, GetModuleHandleA,
// GetProcAddress and FreeLibrary on Windows, dlopen, dlsym and dlclose here.
#pragma once

namespace platform {

using Library = void*;

// The names below are of internal linkage, a copy in each file that uses
// them: an inline variable in a library of default visibility is a unique
// symbol, and a library holding one can never be unloaded.

// The outside sound library's name, as the modules ask for it.
constexpr char SOUND_LIBRARY[] = "GaugeSound";

// The sound library is looked for in one place only, so that a gauge asking
// for a missing library at every pre-update costs one failed open, not a
// search of the whole library path: on Windows GaugeSound.dll in the DLL
// directory when the process has set one (as gauge-host.exe's --sound-library
// does), else beside the running program, the first folder Windows searches;
// natively the file this variable names (a test host's stand-in), else
// libGaugeSound.so beside the running program.
constexpr char SOUND_LIBRARY_VARIABLE[] = "GAUGESOUND_LIBRARY";

// The tests' stand-in for the sound library appends each of its calls to the
// file this variable names; no gauge reads it.
constexpr char SOUND_LOG_VARIABLE[] = "GAUGESOUND_LOG";

// The file the platform loads for a library name: "GaugeSound" becomes the
// sound library's one place (above), any other name is taken as it is.
const char* library_file(const char* name);

// Loads the library, taking one reference; null when it cannot be loaded.
Library load_library(const char* name);

// The library if it is already loaded in the process, without taking a
// reference. The sound library is looked for among the loaded libraries only,
// without touching the disk.
Library find_library(const char* name);

void* library_symbol(Library library, const char* symbol);

// Gives back one reference taken by load_library.
void release_library(Library library);

}  // namespace platform
