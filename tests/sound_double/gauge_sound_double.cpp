// Stands in for the outside sound library in tests: exports its three entry
// points and writes every call, and its own loading and unloading, to the
// file named by platform::SOUND_LOG_VARIABLE, so that a test sees them after
// the library is gone.
#include <cstdio>
#include <cstdlib>

#include "platform_library.h"

namespace {

void log(const char* what) {
  const char* path = std::getenv(platform::SOUND_LOG_VARIABLE);
  if (!path || !*path) return;
  // Binary, so that a line ends in the same one byte on every platform.
  if (std::FILE* f = std::fopen(path, "ab")) {
    std::fprintf(f, "%s\n", what);
    std::fclose(f);
  }
}

struct LoadLog {
  LoadLog() { log("load"); }
  ~LoadLog() { log("unload"); }
} load_log;

}  // namespace

extern "C" {
void GaugePlaySound() { log("GaugePlaySound"); }
void GaugeStopSound() { log("GaugeStopSound"); }
void TerminateSounds() { log("TerminateSounds"); }
}
