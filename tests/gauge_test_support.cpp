#include "gauge_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

LoadedGauge::LoadedGauge(const std::string& gauge) : module(module_path(gauge), panel), instance(module) {}

void LoadedGauge::cycle_with(std::initializer_list<std::pair<ID, double>> tokens) {
  for (const auto& [token, value] : tokens) panel.set_token(token, value);
  instance.cycle();
}

}  // namespace testing_support
