// How long one gauge takes to draw once loaded:
//   render_benchmark MODULE.gau [--set TOKEN=VALUE ...] [--night] [--size WxH] [--rounds N]
// Prints the mean time of a render (image made and drawn) and of a draw onto
// an image kept from round to round, with an update pass between rounds.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "render.h"
#include "steps.h"

// Runs three timed loops on one loaded gauge: full renders, draws onto a kept image, and host
// cycles. The cycles come last, so the first two loops both measure the gauge in the state the
// steps left it in.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: render_benchmark MODULE.gau [STEP ...] [--night] [--size WxH] [--rounds N]\n";
    return 2;
  }
  try {
    host::RenderOptions options;
    int rounds = 20000;
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Arguments that are not steps come to this callback, which returns how many it used: 1 for a
    // bare flag, 2 for a flag with its operand, 0 for one it does not know, which parse_steps then
    // refuses.
    const host::SessionOptions steps =
        host::parse_steps(args, [&](const std::vector<std::string>& all, std::size_t i) -> int {
          if (all[i] == "--night") {
            options.lighting = host::Lighting::night;
            return 1;
          }
          if (all[i] == "--rounds") {
            // The lower bound of 1 keeps the division in per_round from being by zero.
            rounds = host::parse_int(host::operand_after(all, i), "--rounds", 1, host::COUNT_LIMIT);
            return 2;
          }
          if (all[i] == "--size") {
            const host::Extent size = host::parse_extent(host::operand_after(all, i), "--size", 8192);
            options.width = size.width;
            options.height = size.height;
            return 2;
          }
          return 0;
        });
    host::Session session(argv[1], steps);
    session.run_steps();
    host::GaugeInstance& instance = session.instance();
    host::Renderer renderer(session.module());
    renderer.render(instance, options);  // converts the bitmaps and faces once

    using clock = std::chrono::steady_clock;
    // Mean time in microseconds: 0.5 seconds spent on 20000 rounds gives 25.
    auto per_round = [rounds](clock::duration spent) {
      return std::chrono::duration<double, std::micro>(spent).count() / rounds;
    };

    auto start = clock::now();
    for (int i = 0; i < rounds; ++i) renderer.render(instance, options);
    const double render_us = per_round(clock::now() - start);

    host::Image kept = renderer.render(instance, options);
    cairo_t* cr = cairo_create(kept.surface());
    // Without a size the image has the gauge's native size and needs no scaling. A native 200 by
    // 100 drawn at 400 by 200 gets a factor of 2 each way.
    if (options.width > 0 && options.height > 0)
      cairo_scale(cr, static_cast<double>(options.width) / renderer.native_size().width,
                  static_cast<double>(options.height) / renderer.native_size().height);
    start = clock::now();
    for (int i = 0; i < rounds; ++i) {
      // Wipes the last round's picture, so that translucent parts do not build up. The save and
      // restore confine the CLEAR operator to this paint, while the scale set before the loop
      // stays in force.
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_restore(cr);
      renderer.draw(cr, instance, options.lighting);
    }
    // Makes cairo finish any pending drawing before the clock is read, so that it counts towards
    // the draw time.
    cairo_surface_flush(kept.surface());
    const double draw_us = per_round(clock::now() - start);
    cairo_destroy(cr);

    start = clock::now();
    for (int i = 0; i < rounds; ++i) instance.cycle();
    const double cycle_us = per_round(clock::now() - start);

    std::printf("%s %dx%d%s: render %.1f us, draw onto a kept image %.1f us, host cycle %.2f us (%d rounds)\n",
                session.module().name().c_str(), kept.width(), kept.height(),
                options.lighting == host::Lighting::night ? " night" : "", render_us, draw_us, cycle_us, rounds);
    return 0;
  } catch (const std::exception& e) {
    // An exception from parsing, loading or drawing ends in the same exit code as a missing module
    // argument.
    std::cerr << "render_benchmark: " << e.what() << "\n";
    return 2;
  }
}
