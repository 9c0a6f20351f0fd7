/*
 * Lays the windows side by side, works out where each gauge falls, and composes paint and gauge
 * frames into one picture. The constructor fixes the layout, the renderers and the lists of
 * overlapping gauges, in vectors that share one gauge index. draw() composes everything afresh
 * and, the first time under each lighting, copies the paint below the gauges as their backdrops.
 * update() goes through draw() at first and on a change of lighting, so the backdrops exist before
 * it starts to lay single gauges again.
 */
#include "panel_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace host {

namespace {

// The panel's paint where a window names no background colour.
constexpr Paint PANEL_GREY{58, 61, 64};
// The cabin at night, as the renderer dims the unlit parts of a gauge.
constexpr double NIGHT_RED = 0.20, NIGHT_GREEN = 0.20, NIGHT_BLUE = 0.25;
constexpr int LARGEST_PICTURE_SIDE = 16384;

// The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 10 and one
// starting at 10 fail at 10 < 10.
bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// Night rounds each channel to a whole number: the default 58, 61, 64 gives 12, 12, 16.
// paint_window applies the same factors without rounding.
Paint window_colour(const PictureWindow& window, Lighting lighting) {
  const Paint colour = window.background.value_or(PANEL_GREY);
  if (lighting == Lighting::day) return colour;
  auto dim = [](int channel, double factor) { return static_cast<int>(std::lround(channel * factor)); };
  return {dim(colour.r, NIGHT_RED), dim(colour.g, NIGHT_GREEN), dim(colour.b, NIGHT_BLUE)};
}

void paint_window(cairo_t* cr, const PictureWindow& window, double x, double scale, Lighting lighting) {
  const double width = window.width * scale, height = window.height * scale;
  const bool night = lighting == Lighting::night;
  const Paint day = window.background.value_or(PANEL_GREY);
  cairo_set_source_rgb(cr, day.r / 255.0 * (night ? NIGHT_RED : 1), day.g / 255.0 * (night ? NIGHT_GREEN : 1),
                       day.b / 255.0 * (night ? NIGHT_BLUE : 1));
  cairo_rectangle(cr, x, 0, width, height);
  cairo_fill(cr);
  if (!window.bitmap || window.bitmap->width <= 0 || window.bitmap->height <= 0) return;
  const Bitmap& bitmap = *window.bitmap;
  // RGB24 takes four bytes a pixel and ignores the fourth, so the bitmap is opaque whatever its
  // unused byte holds.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* rows = cairo_image_surface_get_data(surface);
  // Copied row by row because cairo chooses the stride, which need not equal the width times four.
  for (int y = 0; y < bitmap.height; ++y)
    std::memcpy(rows + static_cast<std::size_t>(y) * stride, &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width],
                static_cast<std::size_t>(bitmap.width) * 4);
  // Cairo has to be told of pixels written behind its back before it draws from them.
  cairo_surface_mark_dirty(surface);
  cairo_save(cr);
  cairo_rectangle(cr, x, 0, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, 0);
  // Each axis is stretched on its own to fill the window: a bitmap 200 wide in a window 100 wide
  // at scale 3 is scaled by 300 / 200 = 1.5.
  cairo_scale(cr, width / bitmap.width, height / bitmap.height);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Smoothing at the border then samples repeated edge pixels instead of transparent ones, which
  // would let the paint show through. The clip keeps the repeated pixels inside the window.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  if (night) {
    // The cabin's dark over the bitmap, each channel dimmed as the paint is.
    cairo_save(cr);
    // Multiplying acts on the bitmap's own undimmed colours, since the bitmap hides the paint
    // dimmed earlier: a red of 200 becomes 40.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, NIGHT_RED, NIGHT_GREEN, NIGHT_BLUE);
    cairo_rectangle(cr, x, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

Image window_picture(const PictureWindow& window, double scale, Lighting lighting) {
  // A side that rounds to nothing is still given one pixel.
  Image picture(std::max(1, static_cast<int>(std::lround(window.width * scale))),
                std::max(1, static_cast<int>(std::lround(window.height * scale))));
  cairo_t* cr = cairo_create(picture.surface());
  paint_window(cr, window, 0, scale, lighting);
  cairo_destroy(cr);
  cairo_surface_flush(picture.surface());
  return picture;
}

PanelPlaces PanelPicture::places() const {
  PanelPlaces places{width_, height_, scale_, {}, boxes_};
  // The window is copied by value, so the result stays valid after the picture that windows_
  // points into is gone.
  for (const WindowPlace& place : windows_) places.windows.push_back({place.x, *place.window});
  return places;
}

// windows_ keeps pointers into picture_windows_, so that vector must not grow or shrink
// afterwards. Windows 400 and 300 wide at scale 0.5 start at 0 and 200 and make a picture 350
// wide; its height is that of the tallest window.
PanelPicture::PanelPicture(std::vector<PictureWindow> windows, std::vector<PictureGauge> gauges, double scale)
    : picture_windows_(std::move(windows)), gauges_(std::move(gauges)), scale_(scale) {
  double x = 0, tallest = 0;
  std::vector<double> window_x;
  for (const PictureWindow& window : picture_windows_) {
    windows_.push_back({x, &window});
    window_x.push_back(x);
    x += window.width * scale;
    tallest = std::max(tallest, window.height * scale);
  }
  width_ = std::max(1, static_cast<int>(std::lround(x)));
  height_ = std::max(1, static_cast<int>(std::lround(tallest)));
  if (width_ > LARGEST_PICTURE_SIDE || height_ > LARGEST_PICTURE_SIDE)
    throw HostError("the panel's picture would be " + std::to_string(width_) + "x" + std::to_string(height_) +
                    " pixels, more than " + std::to_string(LARGEST_PICTURE_SIDE) + " a side");
  // A module placed more than once draws its placements from one set of bitmaps.
  std::map<const GaugeModule*, std::shared_ptr<rendering::ModuleBitmaps>> bitmaps;
  for (const PictureGauge& gauge : gauges_) {
    auto& shared = bitmaps[gauge.module];
    if (!shared) shared = std::make_shared<rendering::ModuleBitmaps>(*gauge.module);
    renderers_.push_back(std::make_unique<Renderer>(shared));
    const Size native = renderers_.back()->native_size();
    const double w = gauge.width ? *gauge.width : native.width;
    // A width alone scales the height with it: native 200 by 100 with a width of 100 gives a
    // height of 50. A height alone leaves the width native.
    const double h = gauge.height ? *gauge.height : gauge.width ? w * native.height / native.width : native.height;
    // A window index out of range throws here, before any box is made for the gauge.
    const PictureWindow& window = picture_windows_.at(gauge.window);
    if (w > window.width || h > window.height)
      throw HostError(gauge.name + ": drawn " + std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h)) +
                      ", larger than its window " + window.section + " (" + std::to_string(window.width) + "x" +
                      std::to_string(window.height) + "); a gauge is drawn at most as large as its window");
    // This reference is good only within this pass, since the next emplace_back may move the
    // boxes.
    const GaugeBox& box =
        boxes_.emplace_back(window_x.at(gauge.window) + gauge.x * scale, gauge.y * scale, w * scale, h * scale);
    // Only what shows in the gauge's window is drawn: its frame is the part
    // of its box inside the window.
    const double window_left = window_x.at(gauge.window), window_right = window_left + window.width * scale;
    // Rounded outwards so that partly covered pixels belong to the frame: a box from 10.4 to 30.7
    // takes pixels 10 to before 31. For a gauge outside its window both edges clamp to the same
    // place, which leaves no width where that place is a whole pixel.
    const double left = std::floor(std::clamp(box.x, window_left, window_right));
    const double top = std::floor(std::clamp(box.y, 0.0, window.height * scale));
    const double right = std::ceil(std::clamp(box.x + box.width, window_left, window_right));
    const double bottom = std::ceil(std::clamp(box.y + box.height, 0.0, window.height * scale));
    pixel_boxes_.push_back({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                            static_cast<int>(bottom - top)});
  }
  for (const PixelBox& box : pixel_boxes_) {
    std::vector<std::size_t>& others = overlapping_.emplace_back();
    for (std::size_t i = 0; i < pixel_boxes_.size(); ++i) {
      const PixelBox& other = pixel_boxes_[i];
      // Told apart by address, not by value, so two gauges with identical boxes still count as
      // overlapping.
      if (&other != &box && overlap(box, other)) others.push_back(i);
    }
  }
}

void PanelPicture::paint_windows(cairo_t* cr, Lighting lighting) const {
  // Black remains below windows shorter than the tallest one.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  for (const WindowPlace& place : windows_) paint_window(cr, *place.window, place.x, scale_, lighting);
}

const Image& PanelPicture::gauge_frame(std::size_t gauge, Lighting lighting, double panel_light) {
  const PixelBox& pixels = pixel_boxes_[gauge];
  const GaugeBox& box = boxes_[gauge];
  // Indexed without a check, so draw() must have filled the backdrops for this lighting first. The
  // pointer is null where an earlier gauge overlaps.
  const Image* backdrop = backdrops_[lighting == Lighting::night][gauge].get();
  // The offsets place the full box relative to the frame: a box at 10.4 in a frame at 10 starts at
  // 0.4, and one reaching 5 pixels left of its window starts at -5, with that part cut off.
  const RenderOptions options{pixels.width, pixels.height, lighting, box.x - pixels.x, box.y - pixels.y,
                              box.width,    box.height,    backdrop, panel_light};
  return renderers_[gauge]->frame(*gauges_[gauge].instance, options);
}

void PanelPicture::lay(cairo_t* cr, std::size_t gauge, const Image& frame) const {
  // The position is in whole pixels, so the frame is laid without resampling.
  cairo_set_source_surface(cr, frame.surface(), pixel_boxes_[gauge].x, pixel_boxes_[gauge].y);
  cairo_paint(cr);
}

Image PanelPicture::draw(Lighting lighting, double panel_light) {
  Image picture(width_, height_);
  // Let go of however the drawing ends: a gauge that cannot be drawn leaves
  // neither the picture nor its context behind.
  const std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(picture.surface()), cairo_destroy);
  cairo_t* cr = context.get();
  paint_windows(cr, lighting);
  auto& backdrops = backdrops_[lighting == Lighting::night];
  // The backdrops are copied now, while the picture holds only paint; once a gauge is laid, its
  // pixels would end up in them.
  if (backdrops.empty()) {
    cairo_surface_flush(picture.surface());
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
      const PixelBox& pixels = pixel_boxes_[i];
      auto overlaps = [&pixels](const PixelBox& other) { return overlap(pixels, other); };
      if (pixels.width == 0 || pixels.height == 0 ||
          std::any_of(pixel_boxes_.begin(), pixel_boxes_.begin() + static_cast<std::ptrdiff_t>(i), overlaps)) {
        // The null keeps the indexes in step with the gauges. Only earlier gauges are looked at,
        // because later ones are laid on top and never lie beneath this one.
        backdrops.push_back(nullptr);
        continue;
      }
      auto backdrop = std::make_unique<Image>(pixels.width, pixels.height);
      cairo_t* copy = cairo_create(backdrop->surface());
      cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
      // The negative offset brings the box's top left pixel to (0, 0) of the backdrop.
      cairo_set_source_surface(copy, picture.surface(), -pixels.x, -pixels.y);
      cairo_paint(copy);
      cairo_destroy(copy);
      cairo_surface_flush(backdrop->surface());
      backdrops.push_back(std::move(backdrop));
    }
  }
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    const PixelBox& pixels = pixel_boxes_[i];
    if (pixels.width == 0 || pixels.height == 0) continue;  // wholly outside its window
    lay(cr, i, gauge_frame(i, lighting, panel_light));
  }
  cairo_surface_flush(picture.surface());
  return picture;
}

const Image& PanelPicture::update(Lighting lighting, double panel_light, std::vector<PixelRect>& changed) {
  changed.clear();
  // A changed panel_light does not lead here: it reaches each renderer through gauge_frame, and
  // only gauges drawn anew because of it are laid again.
  if (!kept_ || kept_lighting_ != lighting) {
    kept_ = std::make_unique<Image>(draw(lighting, panel_light));
    kept_lighting_ = lighting;
    // It was painted under the former lighting; it is made again when next needed.
    kept_paint_.reset();
    laid_frames_.clear();
    // Counted after draw(), so the frames just laid do not look new to the next call.
    for (const auto& renderer : renderers_) laid_frames_.push_back(renderer->frames_drawn());
    changed.push_back({0, 0, width_, height_});
    return *kept_;
  }
  std::vector<const Image*> frames(gauges_.size(), nullptr);
  std::vector<std::size_t> redrawn;
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    if (pixel_boxes_[i].width == 0 || pixel_boxes_[i].height == 0) continue;
    // Every visible gauge's frame is fetched before anything is laid, because repainting one box
    // also needs the frames of unchanged neighbours.
    frames[i] = &gauge_frame(i, lighting, panel_light);
    // The renderer's count tells whether it drew: laid at 7 and still 7 means the kept picture
    // already has this frame.
    if (renderers_[i]->frames_drawn() == laid_frames_[i]) continue;
    laid_frames_[i] = renderers_[i]->frames_drawn();
    redrawn.push_back(i);
    changed.push_back(pixel_boxes_[i]);
  }
  if (redrawn.empty()) return *kept_;
  const std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(kept_->surface()), cairo_destroy);
  cairo_t* cr = context.get();
  const bool night = lighting == Lighting::night;
  for (const std::size_t gauge : redrawn) {
    // A gauge no other reaches into covers its box with its frame, drawn
    // over the window's paint; under any other, the box is painted again
    // and every gauge in it laid again in line order.
    if (overlapping_[gauge].empty() && backdrops_[night][gauge]) {
      lay(cr, gauge, *frames[gauge]);
      continue;
    }
    if (!kept_paint_) {
      kept_paint_ = std::make_unique<Image>(width_, height_);
      cairo_t* paint = cairo_create(kept_paint_->surface());
      paint_windows(paint, lighting);
      cairo_destroy(paint);
      cairo_surface_flush(kept_paint_->surface());
    }
    const PixelBox& box = pixel_boxes_[gauge];
    cairo_save(cr);
    // The clip confines both the repainting and the neighbours' frames to this box, so pixels of
    // theirs outside it are not blended a second time.
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, kept_paint_->surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Goes through all gauges in index order to keep the stacking: if gauge 0 changed and gauge 2
    // overlaps it, 0 is laid first and 2 again on top. Gauges without a visible box have no frame
    // and are passed over.
    for (std::size_t i = 0; i < gauges_.size(); ++i)
      if (frames[i] && (i == gauge || std::find(overlapping_[gauge].begin(), overlapping_[gauge].end(), i) !=
                                          overlapping_[gauge].end()))
        lay(cr, i, *frames[i]);
    cairo_restore(cr);
  }
  cairo_surface_flush(kept_->surface());
  return *kept_;
}

}  // namespace host
