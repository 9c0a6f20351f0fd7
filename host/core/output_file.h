// Writing what gauge-host makes (PNG images, bitmap files) where a user asked
// for it, and only where that user could write the file itself: each file
// goes to a temporary beside it and is renamed into place when complete, so
// that a failed or interrupted run leaves the old file and no temporary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Refuses, with a HostError naming `path`, a target whose folder is missing
// or not writable, or that exists and is not a regular file or not writable.
// A symbolic link stays a link: what is written is the file it leads to,
// made there when it is not there yet.
void check_output_target(const std::string& path);

// Refuses, with a HostError naming `path`, a target that is one of the run's
// input files (through any links), which writing it would destroy.
void check_output_not_input(const std::string& path, const std::vector<std::string>& inputs);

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

struct Temporary;

// A file made over a long run: its temporary is made beside `path` at the
// start, so that an interrupt at any moment of the run removes it; append()
// writes to it as the run goes, rewrite() replaces bytes already written (a
// header whose sizes are known only at the end), and commit() writes the
// last bytes and renames it into place. One never committed (the run
// failed) is removed with this object. Throws HostError naming `path`.
class OutputInProgress {
 public:
  explicit OutputInProgress(const std::string& path);
  ~OutputInProgress();
  OutputInProgress(const OutputInProgress&) = delete;
  OutputInProgress& operator=(const OutputInProgress&) = delete;

  void append(const std::uint8_t* data, std::size_t size);
  void rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
  void commit(const std::vector<std::uint8_t>& bytes = {});

 private:
  std::string path_;
  std::unique_ptr<Temporary> temporary_;
};

}  // namespace host
