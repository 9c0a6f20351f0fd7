// A library whose constructor leaves a mark, the file GAUGE_TEST_MARK names,
// as soon as anything loads it: what is refused before loading leaves none.
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void leave_mark() {
  if (const char* mark = std::getenv("GAUGE_TEST_MARK"))
    if (std::FILE* file = std::fopen(mark, "w")) std::fclose(file);
}

}  // namespace
