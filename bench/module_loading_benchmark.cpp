// What loading a module costs, and what of it the trial load in a child
// takes, in wall-clock time (the child's work is not the parent's):
//   module_loading_benchmark [GAUGE_FOLDER] [--benchmark_filter=REGEX]
// Cases, for each gauge of the folder (CPU is the parent's processor time):
//   load/loader/GAUGE  the system's loader alone: the library loaded and unloaded
//   load/trial/GAUGE   the trial: a child forked that loads it and exits
//   load/module/GAUGE  the host's whole load: checks, trial, loader, and unload
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "loaded_library.h"
#include "module.h"
#include "panel.h"

namespace {

void loader(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      state.SkipWithError(dlerror());
      return;
    }
    dlclose(library);
  }
}

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The counter child_cpu_us: the processor time each trial's child took,
// which a busy machine does not stretch as it does the wall-clock time.
void trial(benchmark::State& state, const std::string& path) {
  const double before = children_cpu_seconds();
  for (auto _ : state) {
    const std::string problem = host::trial_load_problem(path);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
  }
  state.counters["child_cpu_us"] = (children_cpu_seconds() - before) * 1e6 /
                                   static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void whole_load(benchmark::State& state, const std::string& path) {
  host::Panel panel;
  for (auto _ : state) host::GaugeModule module(path, panel);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = argc > 1 ? argv[1] : "build/gauges";
  std::vector<std::string> modules;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".gau") modules.push_back(std::filesystem::absolute(entry.path()).string());
  std::sort(modules.begin(), modules.end());
  if (modules.empty()) {
    std::cerr << "module_loading_benchmark: " << folder << " holds no .gau modules\n";
    return 2;
  }
  for (const std::string& path : modules) {
    const std::string gauge = std::filesystem::path(path).stem().string();
    benchmark::RegisterBenchmark(("load/loader/" + gauge).c_str(), loader, path)->UseRealTime();
    benchmark::RegisterBenchmark(("load/trial/" + gauge).c_str(), trial, path)->UseRealTime();
    benchmark::RegisterBenchmark(("load/module/" + gauge).c_str(), whole_load, path)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
