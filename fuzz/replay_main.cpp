// Runs a fuzz target's entry point once on each input named, without the
// fuzzer: a file, or every file of a folder. The test command replays the
// seeds this way under its sanitizers; a target that finds a fault aborts.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& input) {
  std::ifstream in(input, std::ios::binary | std::ios::ate);
  const std::streamoff end = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (end < 0) {
    std::cerr << input.string() << ": cannot read the input\n";
    return false;
  }
  // Exactly the input's length, so that a read past its end is caught.
  const auto size = static_cast<std::size_t>(end);
  const auto bytes = std::make_unique<std::uint8_t[]>(size);
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size))) {
    std::cerr << input.string() << ": cannot read the input\n";
    return false;
  }
  LLVMFuzzerTestOneInput(bytes.get(), size);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " INPUT_OR_FOLDER ...\n";
    return 2;
  }
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named = argv[i];
    std::error_code error;
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(named, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(named, error))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      std::sort(inputs.begin(), inputs.end());
    } else if (std::filesystem::is_regular_file(named, error)) {
      inputs.push_back(named);
    }
    if (error || inputs.empty()) {
      std::cerr << named.string() << ": no input there\n";
      return 2;
    }
    for (const auto& input : inputs) {
      if (!replay(input)) return 2;
      ++replayed;
    }
  }
  std::cout << "replayed " << replayed << (replayed == 1 ? " input\n" : " inputs\n");
  return 0;
}
