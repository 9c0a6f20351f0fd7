// How fast the gauges draw, each against a memcpy of its own pixels timed in
// the same run:
//   drawing_benchmark [GAUGE_FOLDER] [--benchmark_format=json] [--benchmark_filter=REGEX]
// Cases are named frame/GAUGE/STATE/SCALE, and frame/panel/STATE/SCALE for
// every gauge of the folder one after another:
//   rest       the gauge at rest drawn whole onto a new image
//   motion     frames through a sequence of states, every element moving
//   unchanged  a frame whose states are those of the frame before
// at 1x, 2x and 4x the gauge's own size. Each case's counter memcpy_ratio is
// its time over that of copying its pixels once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "element_slots.h"
#include "instance.h"
#include "module.h"
#include "panel.h"
#include "render.h"

namespace {

constexpr int MOTION_STEPS = 48;
constexpr int SCALES[] = {1, 2, 4};

// Where a token drives an element: how to move it through a sweep.
struct Sweep {
  double middle = 0, amplitude = 0;
  bool turning = false;  // a full turn over the sequence
  bool switching = false;
  double turn_scale = 1;
  double value(int step) const {
    const double phase = 2 * std::numbers::pi * step / MOTION_STEPS;
    if (turning) return 360.0 * step / MOTION_STEPS / turn_scale;
    if (switching) return (step / 4) % 2;
    return middle + amplitude * std::sin(phase);
  }
};

std::map<ID, Sweep> sweeps_of(const host::GaugeModule& module) {
  std::map<ID, Sweep> sweeps;
  auto add = [&sweeps](const MODULE_VAR& var, Sweep sweep) {
    if (var.id) sweeps.emplace(var.id, sweep);
  };
  auto shift = [](double scale) { return Sweep{0, scale != 0 ? 12 / std::abs(scale) : 12}; };
  for (ELEMENT_HEADER* element : module.elements())
    for (const host::ElementSlot& slot : host::ElementSlots(element)) switch (slot.use) {
        case host::SlotUse::needle: {
          const auto* needle = reinterpret_cast<ELEMENT_NEEDLE*>(element);
          double lo = 0, hi = 1;
          if (needle->nonlinearity && needle->nonlinearity_count > 0) {
            lo = hi = needle->nonlinearity[0].value;
            for (int i = 0; i < needle->nonlinearity_count; ++i)
              lo = std::min(lo, needle->nonlinearity[i].value), hi = std::max(hi, needle->nonlinearity[i].value);
          }
          add(*slot.binding, {(lo + hi) / 2, (hi - lo) * 0.45});
          break;
        }
        case host::SlotUse::text: add(*slot.binding, {500, 400}); break;
        case host::SlotUse::image: add(*slot.binding, {.switching = true}); break;
        case host::SlotUse::shift_x:
        case host::SlotUse::shift_y: add(*slot.binding, shift(*slot.scale)); break;
        case host::SlotUse::turn:
          add(*slot.binding, {.turning = true, .turn_scale = *slot.scale != 0 ? std::abs(*slot.scale) : 1});
          break;
      }
  // What the gauge reads for itself, whatever its callbacks make of it.
  if (const FRAME_STATE* frame = module.frame_state(); frame && frame->globals)
    for (UINT32 i = 0; i < frame->global_count; ++i) add(frame->globals[i], {0, 1});
  return sweeps;
}

// How many elements of the gauge show something else than in `before`.
int moved(const std::vector<host::ElementState>& before, const std::vector<host::ElementState>& after) {
  int count = 0;
  for (std::size_t i = 0; i < before.size(); ++i) count += !host::shows_alike(before[i], after[i]);
  return count;
}

// Callbacks convert and limit what they read: of a few sweeps of every
// size, the one that moves the gauge's elements most often.
std::map<ID, Sweep> sweeps_that_move(host::Panel& panel, host::GaugeInstance& instance, std::map<ID, Sweep> sweeps) {
  for (auto& [token, sweep] : sweeps) {
    if (sweep.turning || sweep.switching) continue;
    std::vector<Sweep> candidates{sweep};
    for (double size : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
      candidates.push_back({0, size});
      candidates.push_back({size, size * 0.9});
    }
    int best_moves = -1;
    Sweep best = sweep;
    for (const Sweep& candidate : candidates) {
      int moves = 0;
      instance.cycle();
      std::vector<host::ElementState> before = instance.elements();
      for (int step = 0; step < MOTION_STEPS; step += 3) {
        panel.set_token(token, candidate.value(step));
        instance.cycle();
        moves += moved(before, instance.elements());
        before = instance.elements();
      }
      if (moves > best_moves) best_moves = moves, best = candidate;
    }
    sweep = best;
    panel.set_token(token, 0);
  }
  return sweeps;
}

// One gauge loaded, its states at rest and through the motion sequence. All
// are loaded into one panel, the one live panel the services act on; each
// gauge leaves its tokens at rest for the next.
struct LoadedGauge {
  LoadedGauge(host::Panel& shared_panel, const std::string& path)
      : panel(shared_panel), module(path, panel), instance(module), renderer(module) {
    instance.cycle();
    rest = instance.elements();
    const auto sweeps = sweeps_that_move(panel, instance, sweeps_of(module));
    for (int step = 0; step < MOTION_STEPS; ++step) {
      for (const auto& [token, sweep] : sweeps) panel.set_token(token, sweep.value(step));
      instance.cycle();
      motion.push_back(instance.elements());
    }
    for (const auto& [token, sweep] : sweeps) panel.set_token(token, 0);
  }
  host::RenderOptions options(int scale) const {
    if (scale == 1) return {};
    return {.width = scale * renderer.native_size().width, .height = scale * renderer.native_size().height};
  }
  std::size_t bytes(int scale) const {
    return 4u * static_cast<std::size_t>(scale * renderer.native_size().width) * (scale * renderer.native_size().height);
  }

  host::Panel& panel;
  host::GaugeModule module;
  host::GaugeInstance instance;
  host::Renderer renderer;
  std::vector<host::ElementState> rest;
  std::vector<std::vector<host::ElementState>> motion;
};

std::vector<std::unique_ptr<LoadedGauge>>& gauges() {
  static std::vector<std::unique_ptr<LoadedGauge>> loaded;
  return loaded;
}

// The thread's own processor time in seconds: on a shared machine, time
// spent waiting for a processor counts for neither the frames nor the memcpy.
double thread_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Where a copy's destination starts past its source's page boundary: half a
// page and a cache line on. Two buffers of their own land at the same offset
// within a page (large ones are whole pages from the system), and the
// processor then takes every load for one that may depend on the store just
// made 4 KiB away: a copy of exactly 256 KiB ran twenty times slower per
// byte than those of the sizes around it.
constexpr std::size_t DESTINATION_OFFSET = 2048 + 64;

// Seconds one memcpy of `bytes` takes: the median of several batches,
// measured anew for each case right after its frames, so that a spell of
// load on a shared machine weighs on both alike.
double memcpy_seconds(std::size_t bytes) {
  constexpr std::size_t PAGE = 4096;
  const std::size_t source_pages = (bytes + PAGE - 1) / PAGE * PAGE;
  std::vector<unsigned char> buffer(PAGE + source_pages + DESTINATION_OFFSET + bytes, 7);
  unsigned char* const from = buffer.data() + (PAGE - reinterpret_cast<std::uintptr_t>(buffer.data()) % PAGE);
  unsigned char* const to = from + source_pages + DESTINATION_OFFSET;
  const int copies = static_cast<int>(std::max<std::size_t>(16, (16u << 20) / std::max<std::size_t>(bytes, 1)));
  std::vector<double> batches;
  for (int batch = 0; batch < 9; ++batch) {
    const double start = thread_seconds();
    for (int i = 0; i < copies; ++i) {
      std::memcpy(to, from, bytes);
      benchmark::DoNotOptimize(to);
      benchmark::ClobberMemory();
    }
    batches.push_back((thread_seconds() - start) / copies);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

enum class State { rest, motion, unchanged };

// Draws one frame of `gauge` in `state`; `step` counts frames in motion.
void draw_once(LoadedGauge& gauge, State state, const host::RenderOptions& options, std::size_t& step) {
  switch (state) {
    case State::rest:
      benchmark::DoNotOptimize(gauge.renderer.render(gauge.rest, options).surface());
      break;
    case State::motion:
      benchmark::DoNotOptimize(&gauge.renderer.frame(gauge.motion[step++ % gauge.motion.size()], options));
      break;
    case State::unchanged:
      benchmark::DoNotOptimize(&gauge.renderer.frame(gauge.rest, options));
      break;
  }
}

// Times `frames` in the benchmark's loop and sets memcpy_ratio from the
// loop's mean over one memcpy of `bytes`, both in the thread's processor time.
template <class Frame>
void time_frames(benchmark::State& state, std::size_t bytes, Frame frames) {
  frames();  // kept layers built before the clock starts
  const double start = thread_seconds();
  for (auto _ : state) frames();
  const double seconds = (thread_seconds() - start) / static_cast<double>(state.iterations());
  const double copy = memcpy_seconds(bytes);
  state.counters["memcpy_ratio"] = seconds / copy;
  state.counters["pixels"] = static_cast<double>(bytes / 4);
  state.counters["memcpy_us"] = copy * 1e6;
}

void register_cases() {
  const std::pair<const char*, State> states[] = {
      {"rest", State::rest}, {"motion", State::motion}, {"unchanged", State::unchanged}};
  for (int scale : SCALES)
    for (const auto& [state_name, state] : states) {
      for (std::size_t g = 0; g < gauges().size(); ++g) {
        const std::string name = std::string("frame/") + gauges()[g]->module.name() + "/" + state_name + "/" +
                                 std::to_string(scale) + "x";
        benchmark::RegisterBenchmark(name.c_str(), [g, scale, state = state](benchmark::State& s) {
          LoadedGauge& gauge = *gauges()[g];
          const host::RenderOptions options = gauge.options(scale);
          std::size_t step = 0;
          time_frames(s, gauge.bytes(scale), [&] { draw_once(gauge, state, options, step); });
        });
      }
      const std::string name = std::string("frame/panel/") + state_name + "/" + std::to_string(scale) + "x";
      benchmark::RegisterBenchmark(name.c_str(), [scale, state = state](benchmark::State& s) {
        std::size_t bytes = 0;
        std::vector<host::RenderOptions> options;
        for (const auto& gauge : gauges()) {
          bytes += gauge->bytes(scale);
          options.push_back(gauge->options(scale));
        }
        std::size_t step = 0;
        time_frames(s, bytes, [&] {
          const std::size_t frame_step = step++;
          for (std::size_t g = 0; g < gauges().size(); ++g) {
            std::size_t gauge_step = frame_step;
            draw_once(*gauges()[g], state, options[g], gauge_step);
          }
        });
      });
    }
}

// The gauges of the build this benchmark belongs to, beside its own folder:
// BUILD/gauges for BUILD/bench/drawing_benchmark, wherever it is run from.
std::filesystem::path build_gauge_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "gauges";
  return program.parent_path().parent_path() / "gauges";
}

}  // namespace

int main(int argc, char** argv) {
  // A tenth of a second a case unless asked otherwise: a later flag wins.
  std::vector<char*> args(argv, argv + argc);
  std::string min_time = "--benchmark_min_time=0.1";
  args.insert(args.begin() + 1, min_time.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  host::Panel panel;
  try {
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : build_gauge_folder();
    if (!std::filesystem::is_directory(folder))
      throw host::HostError("no gauges folder at " + folder.string() +
                            (argc > 1 ? "" : " (the build's gauges; name another as the first argument)"));
    std::vector<std::filesystem::path> modules;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".gau") modules.push_back(entry.path());
    std::sort(modules.begin(), modules.end());
    if (modules.empty()) throw host::HostError(folder.string() + " holds no .gau modules");
    for (const auto& path : modules) gauges().push_back(std::make_unique<LoadedGauge>(panel, path.string()));
  } catch (const std::exception& e) {
    std::cerr << "drawing_benchmark: " << e.what() << "\n";
    gauges().clear();
    return 2;
  }
  register_cases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gauges().clear();
  return 0;
}
