// What the host knows of a module's file before and after the loader maps it:
// that the file is a library of this platform whose loadable parts all lie
// inside it, and where the mapped image lies, so that every pointer, size and
// count taken from the module can be checked against the module itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform_library.h"

namespace host {

// Refuses, with a HostError naming the failed check, a file the loader must
// not map: one that is not a library of this platform, or one cut short
// inside a part the loader would map (as a half-finished copy is).
void check_library_file(const std::string& path);

// The same checks on a file's bytes, one format each, for a library of 64 or
// 32 bits as `wide` says; "" when the bytes pass. Both are built everywhere,
// so that either can be tried on any machine.
std::string elf_library_problem(std::span<const std::uint8_t> file, bool wide = sizeof(void*) == 8);
std::string pe_library_problem(std::span<const std::uint8_t> file, bool wide = sizeof(void*) == 8);

// The address ranges a loaded library occupies.
class LibraryImage {
 public:
  LibraryImage() = default;
  explicit LibraryImage(platform::Library library);

  // Whether `bytes` bytes from `address` lie inside the image.
  bool holds(const void* address, std::size_t bytes) const;
  // Whether `count` records of T from `first` lie inside the image.
  template <class T>
  bool holds_records(const T* first, std::size_t count = 1) const {
    return count <= SIZE_MAX / sizeof(T) && holds(first, count * sizeof(T));
  }
  // Whether a text ending in a zero within `longest` characters lies inside the image.
  bool holds_text(const char* text, std::size_t longest) const;
  // Whether a function the module names lies inside the image.
  bool holds_code(const void* function) const { return holds(function, 1); }

 private:
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges_;  // [first, end)
};

}  // namespace host
