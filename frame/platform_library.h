// The four operating-system calls that bind an outside library by name at run
// time, behind one small interface: LoadLibraryA, GetModuleHandleA,
// GetProcAddress and FreeLibrary on Windows, dlopen, dlsym and dlclose here.
#pragma once

namespace platform {

using Library = void*;

// The file the platform loads for a library name: "GaugeSound" becomes the
// platform's file for the sound library.
const char* library_file(const char* name);

// Loads the library, taking one reference; null when it cannot be loaded.
Library load_library(const char* name);

// The library if it is already loaded in the process, without taking a reference.
Library find_library(const char* name);

void* library_symbol(Library library, const char* symbol);

// Gives back one reference taken by load_library.
void release_library(Library library);

}  // namespace platform
