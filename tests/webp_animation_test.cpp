// The animation writer: what a player decodes is every frame as it was
// given, whatever changed between them and however it is encoded.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host_error.h"
#include "image.h"
#include "premultiplied.h"
#include "webp_animation.h"

namespace {

using host::Image;
using host::PixelRect;

// Keeps the file in memory. A rewrite replaces bytes that were appended before and never grows the
// file, so offset plus length must lie within what is already there.
class MemorySink : public host::AnimationSink {
 public:
  std::vector<std::uint8_t> bytes;
  void append(std::span<const std::uint8_t> more) override { bytes.insert(bytes.end(), more.begin(), more.end()); }
  void rewrite(std::uint64_t offset, std::span<const std::uint8_t> again) override {
    std::memcpy(bytes.data() + offset, again.data(), again.size());
  }
};

// A picture of the given size with each painter's shape on it, over grey.
Image picture(int width, int height, const std::function<void(cairo_t*)>& paint) {
  Image image(width, height);
  cairo_t* cr = cairo_create(image.surface());
  cairo_set_source_rgb(cr, 0.3, 0.32, 0.35);
  cairo_paint(cr);
  paint(cr);
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush is needed before anyone reads the surface's pixels
  // directly.
  cairo_surface_flush(image.surface());
  return image;
}

// The frames a player shows, as RGBA rows.
std::vector<std::vector<std::uint8_t>> decoded(const std::vector<std::uint8_t>& file, int& width, int& height) {
  // WebPData only points at the file's bytes, so the file must stay alive and unchanged until the
  // decoder is deleted.
  WebPData data{file.data(), file.size()};
  WebPAnimDecoderOptions options;
  EXPECT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  std::vector<std::vector<std::uint8_t>> frames;
  // On this path width and height are not set, so callers must give them a value first.
  if (!decoder) {
    ADD_FAILURE() << "the file does not decode";
    return frames;
  }
  WebPAnimInfo info;
  EXPECT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  width = static_cast<int>(info.canvas_width), height = static_cast<int>(info.canvas_height);
  std::uint8_t* rgba = nullptr;
  int timestamp = 0;
  // The decoder owns the buffer behind rgba and uses it again for the next frame, so each full
  // canvas is copied out.
  while (WebPAnimDecoderGetNext(decoder, &rgba, &timestamp))
    frames.emplace_back(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  WebPAnimDecoderDelete(decoder);
  return frames;
}

// How many pixels of the decoded frame are not the image's (the colour of a
// transparent pixel aside, which is nothing).
int differing(const Image& image, const std::vector<std::uint8_t>& rgba) {
  const auto* data = cairo_image_surface_get_data(image.surface());
  const int stride = cairo_image_surface_get_stride(image.surface());
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      std::uint32_t argb;
      std::memcpy(&argb, data + y * stride + x * 4, 4);
      // Cairo stores colours multiplied by their alpha, while MODE_RGBA gives them unmultiplied,
      // so they are brought to the same form before comparing.
      argb = host::unpremultiplied(argb);
      // Decoded rows follow each other without padding, unlike the surface's, which are stride
      // bytes apart.
      const std::uint8_t* q = &rgba[(static_cast<std::size_t>(y) * image.width() + x) * 4];
      const std::uint32_t a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
      count += a != q[3] || (a != 0 && (r != q[0] || g != q[1] || b != q[2]));
    }
  return count;
}

void box(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b, double a = 1) {
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

TEST(WebpAnimation, EveryFrameDecodesAsItWasGiven) {
  // Odd sizes on purpose: WebP stores a frame's offset halved, so a changed box that starts at an
  // odd column or row cannot be placed there as it is.
  constexpr int W = 41, H = 27;
  struct Step {
    const char* what;
    std::function<void(cairo_t*)> paint;
    // The boxes outside which the picture equals the one before. They may overlap and may cover
    // more than what changed.
    std::vector<PixelRect> changed;
  };
  const PixelRect whole{0, 0, W, H};
  auto needle_at = [](double x) {
    return [x](cairo_t* cr) {
      box(cr, 3, 3, 9, 9, 0.9, 0.9, 0.8);
      box(cr, x, 13, 3.5, 11, 1, 0.5, 0.1);
    };
  };
  // Order matters, since each picture is a change from the one before. The box for the moved
  // needle spans columns 18 to 37 and so covers both its old place from 20 and its new one from
  // 25.25. The SOURCE operator replaces pixels instead of blending them, which is what leaves half
  // and fully transparent ones in the picture.
  const std::vector<Step> steps = {
      {"the first frame, taken whole", needle_at(20), {}},
      {"a needle moved, leaving what it covered", needle_at(25.25), {{18, 10, 20, 17}}},
      {"nothing changed", needle_at(25.25), {whole}},
      {"a change at an odd column and row, named by a box that starts there",
       [&](cairo_t* cr) {
         needle_at(25.25)(cr);
         box(cr, 37, 1, 1, 1, 0, 1, 0);
       },
       {{37, 1, 1, 1}}},
      {"two changes far apart, each in its own box, one inside the other",
       [&](cairo_t* cr) {
         needle_at(6)(cr);
         box(cr, 37, 1, 1, 1, 0, 1, 0);
         box(cr, 39, 24, 2, 3, 0, 0, 1);
       },
       {{0, 10, 41, 17}, {36, 20, 5, 7}, {4, 12, 10, 12}}},
      {"pixels that are not opaque, laid over opaque ones",
       [&](cairo_t* cr) {
         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
         box(cr, 1, 1, 12, 6, 0.2, 0.4, 0.9, 0.5);
         box(cr, 20, 2, 3, 3, 0, 0, 0, 0);
       },
       {whole}},
      {"opaque again over those", needle_at(30), {whole}},
  };
  // The result must be the same with one encoding thread as with several.
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    MemorySink sink;
    std::vector<Image> given;
    {
      host::WebpAnimationWriter animation(W, H, 18, sink, threads);
      for (const Step& step : steps) {
        given.push_back(picture(W, H, step.paint));
        animation.add(given.back(), step.changed);
      }
      // Must come before decoding: only then is the file complete.
      animation.finish();
    }
    int width = 0, height = 0;
    const auto frames = decoded(sink.bytes, width, height);
    // The step that changes nothing still counts as a frame. Asserted, because the loop below
    // indexes frames by step.
    ASSERT_EQ(frames.size(), steps.size());
    EXPECT_EQ(width, W);
    EXPECT_EQ(height, H);
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(differing(given[i], frames[i]), 0) << steps[i].what;
  }
}

// A sink that fails, as a full disk does, after so many bytes.
class FailingSink : public host::AnimationSink {
 public:
  explicit FailingSink(std::size_t room) : room_(room) {}
  void append(std::span<const std::uint8_t> more) override {
    // A refused append takes up no room, so a smaller one after it could still fit.
    if (more.size() > room_) throw host::HostError("cannot write flight.webp: No space left on device");
    room_ -= more.size();
  }
  void rewrite(std::uint64_t, std::span<const std::uint8_t>) override {}

 private:
  std::size_t room_;
};

TEST(WebpAnimation, AFrameThatCannotBeWrittenStopsTheAnimationWithTheReason) {
  // 200 bytes are too few for 20 frames, so some append fails along the way.
  FailingSink sink(200);
  try {
    host::WebpAnimationWriter animation(64, 48, 18, sink, 2);
    for (int frame = 0; frame < 20; ++frame) {
      const Image image = picture(64, 48, [frame](cairo_t* cr) { box(cr, frame, frame, 30, 20, 1, 1, 1); });
      animation.add(image, {{{0, 0, 64, 48}}});
    }
    // Inside the try as well, because the sink's error may surface in a later add or only here;
    // either way its text must arrive unchanged.
    animation.finish();
    FAIL() << "the full sink went unnoticed";
  } catch (const host::HostError& e) {
    EXPECT_STREQ(e.what(), "cannot write flight.webp: No space left on device");
  }
  MemorySink memory;
  host::WebpAnimationWriter animation(64, 48, 18, memory, 2);
  // One row short of the animation's 48, so the size check alone must refuse it.
  EXPECT_THROW(animation.add(Image(64, 47), {}), host::HostError);
}

}  // namespace
