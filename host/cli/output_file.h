// Writing what gauge-host makes (PNG images, bitmap files) where a user asked
// for it, and only where that user could write the file itself: each file
// goes to a temporary beside it and is renamed into place when complete, so
// that a failed or interrupted run leaves the old file and no temporary.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Refuses, with a HostError naming `path`, a target whose folder is missing
// or not writable, or that exists and is not a regular file or not writable.
void check_output_target(const std::string& path);

struct OutputFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Writes every file or none: all temporaries are complete before the first
// is renamed into place. A replaced file keeps its mode.
void write_output_files(const std::vector<OutputFile>& files);

// Writes `text` to standard output; throws HostError naming `what` and the
// reason when it cannot be written whole (a full disk, a closed pipe).
void write_standard_output(const std::string& text, const std::string& what);

inline void write_output_file(const std::string& path, std::vector<std::uint8_t> bytes) {
  write_output_files({{path, std::move(bytes)}});
}

}  // namespace host
