// Every gauge drawn through values it may meet in flight and values no
// instrument expects: the drawing never fails, and an element placed nowhere
// leaves the rest of the gauge as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "element_slots.h"
#include "gauge_test_support.h"
#include "render.h"

using testing_support::gauges_built;

namespace {

// The tokens the gauge's elements and global bindings read.
std::set<ID> tokens_read(const testing_support::LoadedGauge& gauge) {
  std::set<ID> tokens;
  auto add = [&tokens](const MODULE_VAR& var) {
    if (var.id) tokens.insert(var.id);
  };
  for (const ELEMENT_HEADER* element : gauge.module.elements())
    for (const host::ElementSlot& slot : host::ElementSlots(element)) add(*slot.binding);
  if (const FRAME_STATE* frame = gauge.module.frame_state(); frame && frame->globals)
    for (UINT32 i = 0; i < frame->global_count; ++i) add(frame->globals[i]);
  return tokens;
}

bool same_pixels(const host::Image& a, const host::Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  cairo_surface_flush(a.surface());
  cairo_surface_flush(b.surface());
  const int stride = cairo_image_surface_get_stride(a.surface());
  return stride == cairo_image_surface_get_stride(b.surface()) &&
         std::memcmp(cairo_image_surface_get_data(a.surface()), cairo_image_surface_get_data(b.surface()),
                     static_cast<std::size_t>(stride) * a.height()) == 0;
}

// Native size; twice the size at night; a size of another shape.
std::vector<host::RenderOptions> sizes_for(const host::Renderer& renderer) {
  const host::Size native = renderer.native_size();
  return {{},
          {.width = 2 * native.width, .height = 2 * native.height, .lighting = host::Lighting::night},
          {.width = native.width * 3 / 2 + 1, .height = native.height * 2 / 3 + 1}};
}

constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

TEST(GaugeFrames, NoValueOfAnyTokenMakesADrawingFail) {
  const double values[] = {INF, -INF, std::nan(""), 1e300, -1e300, 1e9};
  for (const std::string& name : gauges_built()) {
    testing_support::LoadedGauge gauge(name);
    host::Renderer renderer(gauge.module);
    for (ID token : tokens_read(gauge))
      for (double value : values) {
        SCOPED_TRACE(::testing::Message() << name << " token " << token << " = " << value);
        gauge.cycle_with({{token, value}});
        for (const host::RenderOptions& options : sizes_for(renderer))
          EXPECT_NO_THROW(renderer.render(gauge.instance, options));
        gauge.cycle_with({{token, 0}});
      }
  }
}

// A glideslope deviation of infinity puts the pointer nowhere: the rest of
// the indicator is drawn as with the pointer far off the dial.
TEST(GaugeFrames, PointerShiftedByInfinityIsLeftOutAndTheRestDrawn) {
  testing_support::LoadedGauge gauge("corvane_nav_situation");
  host::Renderer renderer(gauge.module);
  constexpr ID GLIDESLOPE = 41;
  for (double infinity : {INF, -INF}) {
    for (const host::RenderOptions& options : sizes_for(renderer)) {
      SCOPED_TRACE(::testing::Message() << infinity << " at " << options.width << "x" << options.height);
      gauge.cycle_with({{81, 30}, {854, 10}, {GLIDESLOPE, infinity}});
      const host::Image nowhere = renderer.render(gauge.instance, options);
      gauge.cycle_with({{GLIDESLOPE, std::copysign(1e6, infinity)}});
      const host::Image far_off = renderer.render(gauge.instance, options);
      EXPECT_TRUE(same_pixels(nowhere, far_off));
    }
  }
}

// A needle turned by no number at all is left out of its gauge.
TEST(GaugeFrames, NeedleWithNoDirectionIsLeftOut) {
  testing_support::LoadedGauge gauge("brisa_exhaust_temp");
  host::Renderer renderer(gauge.module);
  gauge.cycle_with({});
  std::vector<host::ElementState> states = gauge.instance.elements();
  ASSERT_EQ(states[1].element->element_type, ELEMENT_TYPE_NEEDLE);
  for (const host::RenderOptions& options : sizes_for(renderer)) {
    states[1].angle = std::nan("");
    const host::Image no_direction = renderer.render(states, options);
    states[1].visible = false;
    const host::Image hidden = renderer.render(states, options);
    states[1].visible = true;
    EXPECT_TRUE(same_pixels(no_direction, hidden));
  }
}

// A sprite whose texture is shifted or turned by something that is not a
// finite number loses its texture, not its frame: every pixel the frame
// covers is drawn as with the texture in place (the rear mirror's ring, the
// compasses' bezels with their marks and knobs).
TEST(GaugeFrames, SpriteFramesDrawnWhateverTheirTexturesDo) {
  int sprites = 0;
  for (const std::string& name : gauges_built()) {
    testing_support::LoadedGauge gauge(name);
    host::Renderer renderer(gauge.module);
    gauge.cycle_with({});
    const std::vector<host::ElementState> placed = gauge.instance.elements();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const ELEMENT_HEADER& e = *placed[i].element;
      if (e.element_type != ELEMENT_TYPE_SPRITE) continue;
      ++sprites;
      const host::Bitmap& frame = *gauge.module.bitmap(e.resource_id + 1);
      const host::Image in_place = renderer.render(placed);
      for (double odd : {std::nan(""), INF, -INF})
        for (int what = 0; what < 3; ++what) {
          SCOPED_TRACE(::testing::Message()
                       << name << " element " << i << (what == 0 ? " turned by " : " shifted by ") << odd);
          std::vector<host::ElementState> states = placed;
          (what == 0 ? states[i].rotation : what == 1 ? states[i].shift.dx : states[i].shift.dy) = odd;
          const host::Image drawn = renderer.render(states);
          int differing = 0, covered = 0;
          for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
              const std::uint32_t rgb = frame.at(x, y) & 0xFFFFFF;
              if (rgb == 0 || testing_support::window_pixel(rgb)) continue;
              ++covered;
              const host::Rgba a = drawn.pixel(e.position.x + x, e.position.y + y);
              const host::Rgba b = in_place.pixel(e.position.x + x, e.position.y + y);
              differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
          EXPECT_GT(covered, 0);
          EXPECT_EQ(differing, 0);
        }
    }
  }
  EXPECT_GE(sprites, 4);
}

// A renderer that keeps its layers and frames draws every frame exactly as a
// new renderer draws the same states: through moves, changes of one token,
// repeated states, changes of size and of light.
TEST(GaugeFrames, KeptFramesMatchFramesDrawnAfresh) {
  const double values[] = {0, 37.5, 181, -20, 1, 1, 2500, -0.5};
  for (const std::string& name : gauges_built()) {
    testing_support::LoadedGauge gauge(name);
    host::Renderer kept(gauge.module);
    const std::set<ID> tokens = tokens_read(gauge);
    const host::Size native = kept.native_size();
    const host::RenderOptions sizes[] = {{},
                                         {.width = 2 * native.width, .height = 2 * native.height},
                                         {.lighting = host::Lighting::night},
                                         {.width = native.width * 3 / 2, .height = native.height * 3 / 2,
                                          .lighting = host::Lighting::night}};
    for (const host::RenderOptions& options : sizes)
      for (std::size_t step = 0; step < std::size(values); ++step) {
        SCOPED_TRACE(::testing::Message() << name << " at " << options.width << "x" << options.height
                                          << (options.lighting == host::Lighting::night ? " night" : "") << ", step "
                                          << step);
        // Every token moves at most steps, one alone at others.
        std::size_t k = 0;
        for (ID token : tokens) {
          if (step % 3 != 2 || k == step % tokens.size()) gauge.panel.set_token(token, values[(step + k) % std::size(values)]);
          ++k;
        }
        gauge.instance.cycle();
        const host::Image& incremental = kept.frame(gauge.instance, options);
        host::Renderer afresh(gauge.module);
        EXPECT_TRUE(same_pixels(incremental, afresh.render(gauge.instance, options)));
      }
  }
}

// Renderers that share their module's bitmaps, as the placements of a
// module on a panel do, draw each of their frames as a renderer of its own
// draws it: in turn, in different states (a card turned about other points),
// at other sizes, by day and at night under other instrument lights.
TEST(GaugeFrames, RenderersSharingAModulesBitmapsDrawAsRenderersOfTheirOwn) {
  const double values[] = {0, 37.5, 181, -20, 2500, -0.5, 90};
  for (const std::string& name : gauges_built()) {
    testing_support::LoadedGauge gauge(name);
    const auto shared = std::make_shared<host::rendering::ModuleBitmaps>(gauge.module);
    host::Renderer first(shared), second(shared);
    const std::set<ID> tokens = tokens_read(gauge);
    const host::Size native = first.native_size();
    const host::RenderOptions night{.lighting = host::Lighting::night, .panel_light = 0.3};
    const host::RenderOptions larger{.width = native.width * 3 / 2,
                                     .height = native.height * 3 / 2,
                                     .lighting = host::Lighting::night,
                                     .panel_light = 0.8};
    const host::RenderOptions options[][2] = {{{}, larger}, {{}, larger}, {night, {}}, {larger, night}, {night, night}};
    for (std::size_t step = 0; step < std::size(options); ++step) {
      std::vector<host::ElementState> states[2];
      for (int which = 0; which < 2; ++which) {
        std::size_t k = 0;
        for (ID token : tokens) gauge.panel.set_token(token, values[(step + 3 * which + k++) % std::size(values)]);
        gauge.instance.cycle();
        states[which] = gauge.instance.elements();
      }
      host::Renderer* renderers[] = {&first, &second};
      for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(::testing::Message() << name << ", renderer " << which << ", step " << step);
        const host::Image& drawn = renderers[which]->frame(states[which], options[step][which]);
        host::Renderer own(gauge.module);
        EXPECT_TRUE(same_pixels(drawn, own.render(states[which], options[step][which])));
      }
    }
  }
}

// A frame's needles, sprites and bitmaps are laid straight into its pixels;
// drawn through cairo onto an image of the same size, every gauge comes out
// the same, byte for byte: at its own size, twice it, a fractional size and
// at night, through moves of every token.
TEST(GaugeFrames, FramesLaidStraightIntoTheirPixelsMatchCairosDrawing) {
  const double values[] = {0, 37.5, 181, -20, 2500, -0.5};
  for (const std::string& name : gauges_built()) {
    testing_support::LoadedGauge gauge(name);
    host::Renderer renderer(gauge.module), through_cairo(gauge.module);
    const std::set<ID> tokens = tokens_read(gauge);
    const host::Size native = renderer.native_size();
    const host::RenderOptions sizes[] = {{},
                                         {.width = 2 * native.width, .height = 2 * native.height},
                                         {.width = native.width * 7 / 5, .height = native.height * 5 / 4},
                                         {.lighting = host::Lighting::night}};
    for (std::size_t step = 0; step < std::size(values); ++step) {
      std::size_t k = 0;
      for (ID token : tokens) gauge.panel.set_token(token, values[(step + k++) % std::size(values)]);
      gauge.instance.cycle();
      for (const host::RenderOptions& options : sizes) {
        SCOPED_TRACE(::testing::Message() << name << " at " << options.width << "x" << options.height
                                          << (options.lighting == host::Lighting::night ? " night" : "") << ", step "
                                          << step);
        const host::Image laid = renderer.render(gauge.instance, options);
        host::Image drawn(laid.width(), laid.height());
        cairo_t* cr = cairo_create(drawn.surface());
        cairo_scale(cr, static_cast<double>(laid.width()) / native.width, static_cast<double>(laid.height()) / native.height);
        through_cairo.draw(cr, gauge.instance, options.lighting);
        cairo_destroy(cr);
        EXPECT_TRUE(same_pixels(laid, drawn));
      }
    }
  }
}

// The opaque parts of static images and sprite frames stay in a kept frame
// from one frame to the next: hiding and showing each of them in turn, while
// the rest moves, every kept frame is still the one a new renderer draws.
TEST(GaugeFrames, KeptFramesMatchFramesDrawnAfreshAsStaticImagesAndSpritesComeAndGo) {
  const double values[] = {0, 37.5, 181, -20, 2500};
  for (const std::string& name : gauges_built()) {
    testing_support::LoadedGauge gauge(name);
    host::Renderer kept(gauge.module);
    const std::set<ID> tokens = tokens_read(gauge);
    const host::Size native = kept.native_size();
    const host::RenderOptions sizes[] = {{}, {.width = native.width * 3 / 2, .height = native.height * 3 / 2}};
    gauge.instance.cycle();
    const std::size_t count = gauge.instance.elements().size();
    for (const host::RenderOptions& options : sizes)
      for (std::size_t hidden = 0; hidden <= count; ++hidden) {
        const auto type = hidden < count ? gauge.instance.elements()[hidden].element->element_type : 0;
        if (hidden < count && type != ELEMENT_TYPE_STATIC_IMAGE && type != ELEMENT_TYPE_SPRITE) continue;
        for (std::size_t step = 0; step < 3; ++step) {
          SCOPED_TRACE(::testing::Message() << name << " at " << options.width << "x" << options.height << ", element "
                                            << hidden << " hidden, step " << step);
          std::size_t k = 0;
          for (ID token : tokens) gauge.panel.set_token(token, values[(hidden + step + k++) % std::size(values)]);
          gauge.instance.cycle();
          std::vector<host::ElementState> states = gauge.instance.elements();
          // Hidden in the middle frame of three, shown in the others.
          if (hidden < count && step == 1) states[hidden].visible = false;
          const host::Image& incremental = kept.frame(states, options);
          host::Renderer afresh(gauge.module);
          EXPECT_TRUE(same_pixels(incremental, afresh.render(states, options)));
        }
      }
  }
}

// The attitude indicator's bezel is a static image over the aircraft symbol:
// moved under the bezel where nothing was drawn the frame before, the symbol
// is covered by the bezel laid again. Scaled, the bezel's edges are soft, and
// laid over the symbol once, not again over what the frame before left.
TEST(GaugeFrames, StaticImageIsLaidAgainOverWhatMovedUnderIt) {
  testing_support::LoadedGauge gauge("corvane_horizon");
  gauge.instance.cycle();
  std::vector<host::ElementState> states = gauge.instance.elements();
  ASSERT_EQ(states[2].element->element_type, ELEMENT_TYPE_SLIDER);
  host::Renderer kept(gauge.module);
  const host::Size native = kept.native_size();
  for (const host::RenderOptions& options :
       {host::RenderOptions{}, host::RenderOptions{.width = 2 * native.width, .height = 2 * native.height},
        host::RenderOptions{.width = native.width * 3 / 2, .height = native.height * 3 / 2}})
    for (const double dy : {0.0, 60.0, 0.0, -60.0, 64.0, 30.0, 70.0, -70.0}) {
      SCOPED_TRACE(::testing::Message() << options.width << "x" << options.height << ", symbol moved " << dy);
      states[2].shift.dy = dy;
      const host::Image& incremental = kept.frame(states, options);
      host::Renderer afresh(gauge.module);
      EXPECT_TRUE(same_pixels(incremental, afresh.render(states, options)));
    }
}
