// Every gauge driven through seeded, bounded runs of random steps: its tokens
// set to odd values (not a number, the infinities, the largest and smallest
// numbers), clicks, holds and drags on its areas and beside them, extra
// instances and pre-kill between cycles. Nothing may crash or trip the
// sanitizers, and every probe document must be JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "gauge_test_support.h"
#include "arguments.h"
#include "load_unload.h"
#include "probe_document.h"
#include "steps.h"

namespace {

using host::Step;

constexpr unsigned SEED = 20261222;
constexpr int RUNS_PER_GAUGE = 4;
constexpr int STEPS_PER_RUN = 50;

const double ODD_VALUES[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -0.0,
                             4294967296.0,
                             -2147483649.0,
                             1e15};

// The tokens a gauge binds, its elements' and its global ones, and its areas.
struct GaugeSurface {
  std::vector<ID> tokens;
  std::vector<PIXBOX> areas;
};

GaugeSurface surface_of(const std::string& path) {
  host::Panel panel;
  host::GaugeModule module(path, panel);
  host::GaugeInstance instance(module);
  instance.cycle();
  const std::set<ID> tokens = testing_support::tokens_read_by(module);
  GaugeSurface surface{{tokens.begin(), tokens.end()}, {}};
  for (const MOUSERECT* rect : module.mouse_rects())
    if (rect->rect_type == MOUSE_RECT_CHILD) surface.areas.push_back(rect->relative_box);
  instance.kill();
  return surface;
}

class RandomRun {
 public:
  RandomRun(const GaugeSurface& surface, unsigned seed) : surface_(surface), random_(seed) {}

  host::SessionOptions options() {
    host::SessionOptions options;
    options.instances = pick(1, 3);
    int installed = options.instances;
    std::vector<bool> killed(static_cast<std::size_t>(installed), false);
    std::size_t current = killed.size() - 1;
    for (int i = 0; i < STEPS_PER_RUN; ++i) {
      Step step{Step::set};
      switch (pick(0, 12)) {
        case 0:
        case 1:
        case 2:
          step.token = surface_.tokens.empty() ? 1 : surface_.tokens[pick_index(surface_.tokens.size())];
          step.value = pick(0, 3) == 0 ? std::uniform_real_distribution<double>(-1e5, 1e5)(random_)
                                       : ODD_VALUES[pick_index(std::size(ODD_VALUES))];
          break;
        case 3: step.kind = Step::update; step.count = pick(1, 3); break;
        case 4: step.kind = Step::update_all; break;
        case 5: step.kind = Step::pass; break;
        case 6: step = at(Step::click); break;
        case 7: step = at(Step::hold); step.count = pick(0, 30); break;
        case 8: step = at(Step::drag); break;
        case 9: step = at(pick(0, 2) == 0 ? Step::press : pick(0, 1) ? Step::move : Step::release); break;
        case 10: step.kind = Step::kill; break;
        case 11:
          if (installed < 6) {
            step.kind = Step::install;
            ++installed;
          } else {
            step.kind = Step::select_instance;
            step.count = pick(1, installed);
          }
          break;
        case 12:
          step.kind = Step::service;
          step.count = pick(0, 3) == 0 ? pick(-5, 20) : std::vector<int>{2, 4, 6, 10, 12}[pick_index(5)];
          break;
      }
      // A killed instance is called no more: a step that would call one
      // installs a new instance in its place, while there is room.
      const bool calls_one = step.kind == Step::update || step.kind == Step::pass || step.kind == Step::service ||
                             step.kind == Step::click || step.kind == Step::hold || step.kind == Step::drag ||
                             step.kind == Step::press || step.kind == Step::move;
      const bool none_live = std::all_of(killed.begin(), killed.end(), [](bool each) { return each; });
      if ((calls_one && killed[current]) || (step.kind == Step::update_all && none_live)) {
        if (installed >= 6) continue;
        step = Step{Step::install};
        ++installed;
      }
      switch (step.kind) {
        case Step::kill: std::fill(killed.begin(), killed.end(), true); break;
        case Step::install:
          killed.push_back(false);
          current = killed.size() - 1;
          break;
        case Step::select_instance: current = static_cast<std::size_t>(step.count - 1); break;
        default: break;
      }
      options.steps.push_back(step);
    }
    return options;
  }

 private:
  int pick(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(random_); }
  std::size_t pick_index(std::size_t size) { return static_cast<std::size_t>(pick(0, static_cast<int>(size) - 1)); }

  // A point inside one of the gauge's areas, on its edge, or anywhere.
  Step at(Step::Kind kind) {
    Step step{kind};
    if (!surface_.areas.empty() && pick(0, 3) > 0) {
      const PIXBOX& box = surface_.areas[pick_index(surface_.areas.size())];
      step.x = box.x + pick(-1, std::max(0, box.width));
      step.y = box.y + pick(-1, std::max(0, box.height));
    } else {
      step.x = pick(-host::COORDINATE_LIMIT, host::COORDINATE_LIMIT);
      step.y = pick(-500, 500);
    }
    return step;
  }

  const GaugeSurface& surface_;
  std::mt19937 random_;
};

}  // namespace

TEST(RandomisedRun, EveryGaugeThroughOddTokensAndMouseEvents) {
  const auto modules = testing_support::modules_in(GAUGE_DIR);
  ASSERT_FALSE(modules.empty());
  unsigned seed = SEED;
  for (const std::string& path : modules) {
    const GaugeSurface surface = surface_of(path);
    for (int run = 0; run < RUNS_PER_GAUGE; ++run) {
      SCOPED_TRACE(path + ", seed " + std::to_string(seed));
      RandomRun random(surface, seed++);
      host::Session session(path, random.options());
      session.run_steps();
      const std::string document = host::probe_document(session);
      EXPECT_FALSE(nlohmann::json::parse(document, nullptr, false).is_discarded()) << document;
    }
  }
}

// Every gauge loaded, cycled, killed and unloaded again and again in one
// process: the loader lets each go, none of its mappings stays, and the
// process holds no more open files at the end than after the first rounds.
// (Resident memory is measured in the long run, outside the sanitizers.)
TEST(LoadUnload, EveryGaugeLeavesNothingBehind) {
  const auto modules = testing_support::modules_in(GAUGE_DIR);
  const auto figures = testing_support::load_unload_rounds(modules, 4, 3);
  EXPECT_TRUE(figures.still_loaded.empty()) << figures.still_loaded.front();
  EXPECT_EQ(figures.at_end.module_mappings, 0u);
  EXPECT_LE(figures.at_end.open_files, figures.after_warm_up.open_files);
}
