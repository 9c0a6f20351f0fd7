#include "gauge_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

std::string module_path(const std::string& gauge) { return std::string(GAUGE_DIR) + "/" + gauge + ".gau"; }

namespace {
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

HostRun run_host(const std::vector<std::string>& args) {
  char out_template[] = "/tmp/gauge-host-out-XXXXXX";
  char err_template[] = "/tmp/gauge-host-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> argv{const_cast<char*>(GAUGE_HOST)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GAUGE_HOST, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out_fd);
  close(err_fd);
  HostRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), slurp(out_template),
              slurp(err_template)};
  std::remove(out_template);
  std::remove(err_template);
  return run;
}

void expect_mouse_list(const host::GaugeModule& module, const char* tooltip, std::initializer_list<MouseArea> areas) {
  struct Entry {
    MouseRectType type;
    MouseArea area;
  };
  constexpr MouseArea none{{0, 0, 0, 0}, CURSOR_NONE, 0};
  std::vector<Entry> expected{{MOUSE_RECT_PARENT, none}};
  if (tooltip) expected.push_back({MOUSE_RECT_TOOLTIP_TEXT, none});
  for (const MouseArea& area : areas) expected.push_back({MOUSE_RECT_CHILD, area});
  expected.push_back({MOUSE_RECT_END_PARENT, none});

  const auto& rects = module.mouse_rects();
  ASSERT_EQ(rects.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("mouse-area entry " + std::to_string(i));
    const MOUSERECT& r = *rects[i];
    const Entry& e = expected[i];
    EXPECT_EQ(r.rect_type, e.type);
    EXPECT_EQ(r.relative_box.x, e.area.box.x);
    EXPECT_EQ(r.relative_box.y, e.area.box.y);
    EXPECT_EQ(r.relative_box.width, e.area.box.width);
    EXPECT_EQ(r.relative_box.height, e.area.box.height);
    EXPECT_EQ(r.cursor, e.area.cursor);
    EXPECT_EQ(r.mouse_flags, e.area.flags);
    EXPECT_EQ(r.help_id, 0u);
    EXPECT_EQ(r.event_id, 0u);
    EXPECT_EQ(r.mouse_function != nullptr, e.type == MOUSE_RECT_CHILD);
    if (e.type == MOUSE_RECT_TOOLTIP_TEXT) {
      EXPECT_STREQ(r.tooltip_text, tooltip);
    }
  }
  if (tooltip) {
    EXPECT_STREQ(module.tooltip(), tooltip);
  } else {
    EXPECT_EQ(module.tooltip(), nullptr);
  }
}

Colour pixel(const host::Bitmap& bitmap, int x, int y) {
  const std::uint32_t c = bitmap.at(x, y);
  return {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
}

Colour dial_pixel_toward(const host::GaugeModule& module, const ELEMENT_NEEDLE& needle, double value, double radius) {
  const PIXPOINT pivot = needle.header.position;
  const double degrees = host::needle_angle(
      {needle.nonlinearity, static_cast<std::size_t>(needle.nonlinearity_count)}, pivot, value);
  const double a = degrees * std::numbers::pi / 180;
  const host::Bitmap& background = *module.bitmap(module.elements().front()->resource_id);
  return pixel(background, static_cast<int>(std::floor(pivot.x + 0.5 + radius * std::cos(a))),
               static_cast<int>(std::floor(pivot.y + 0.5 + radius * std::sin(a))));
}

LoadedGauge::LoadedGauge(const std::string& gauge) : module(module_path(gauge), panel), instance(module) {}

void LoadedGauge::cycle_with(std::initializer_list<std::pair<ID, double>> tokens) {
  for (const auto& [token, value] : tokens) panel.set_token(token, value);
  instance.cycle();
}

}  // namespace testing_support
