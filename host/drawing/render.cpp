#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "host_error.h"
#include "panel_text.h"

namespace host {

using namespace rendering;

Renderer::Renderer(const GaugeModule& module) : Renderer(std::make_shared<ModuleBitmaps>(module)) {}

Renderer::Renderer(std::shared_ptr<ModuleBitmaps> bitmaps)
    : native_{1, 1},
      bitmaps_(std::make_unique<BitmapCache>(std::move(bitmaps))),
      copies_(std::make_unique<PlacedCopies>()) {
  const GaugeModule& module = bitmaps_->module();
  const auto& elements = module.elements();
  if (!elements.empty() && module.has_bitmap(elements.front()->resource_id)) {
    const BitmapSize background = module.bitmap_size(elements.front()->resource_id);
    native_ = {background.width, background.height};
    return;
  }
  // No background bitmap: the gauge is as large as what it draws at rest.
  for (const ELEMENT_HEADER* element : elements) {
    int right = element->position.x, bottom = element->position.y;
    if (element->element_type == ELEMENT_TYPE_STRING) {
      const auto* text = reinterpret_cast<const ELEMENT_STRING*>(element);
      right += text->box_size.x;
      bottom += text->box_size.y;
    } else if (const ID id = element->resource_id + (element->element_type == ELEMENT_TYPE_SPRITE);
               module.has_bitmap(id)) {
      const BitmapSize bitmap = module.bitmap_size(id);
      right += bitmap.width;
      bottom += bitmap.height;
    }
    native_.width = std::max(native_.width, right);
    native_.height = std::max(native_.height, bottom);
  }
}

// The one place a drawing's path is chosen, as a compositor's table of fast
// paths: into a frame's own pixels, bitmaps that cairo would only scale and
// shift, through a window or not, and turned bitmaps are laid; text, what
// cairo would turn or shear, and everything drawn outside a frame go
// through cairo.
Renderer::Path Renderer::path_for(Drawing drawing, cairo_t* cr) const {
  if (!target_) return Path::cairo;
  switch (drawing) {
    case Drawing::turned_bitmap: return Path::laid;
    case Drawing::bitmap:
    case Drawing::turned_through_window: {
      cairo_matrix_t ctm;
      cairo_get_matrix(cr, &ctm);
      return scales_only(ctm) ? Path::laid : Path::cairo;
    }
    case Drawing::text: break;
  }
  return Path::cairo;
}

sampling::Bounds Renderer::clip_of(cairo_t* cr) const {
  if (!target_) return clip_extents(cr);
  return {0, 0, static_cast<double>(target_->width()), static_cast<double>(target_->height())};
}

void Renderer::draw_bitmap(cairo_t* cr, ID id, Use use, Light light, double x, double y, bool bilinear, bool stays) {
  const Converted* bitmap = bitmaps_->converted(id, use, light);
  if (!bitmap) return;
  const int width = cairo_image_surface_get_width(bitmap->surface), height = cairo_image_surface_get_height(bitmap->surface);
  if (!reaches_clip(cr, x, y, width, height, clip_of(cr))) return;
  if (path_for(Drawing::bitmap, cr) == Path::laid) {
    // Where it lands on whole pixels at its own size, the copy is the bitmap.
    if (on_whole_pixels(cr, x, y)) {
      double device_x = x, device_y = y;
      cairo_user_to_device(cr, &device_x, &device_y);
      target_->lay_runs(bitmap->runs(), static_cast<int>(device_x), static_cast<int>(device_y), stays);
      return;
    }
    const Placed& copy = *copies_->copy(cr, *bitmaps_, id, use, light, x, y, bilinear, stays);
    if (copy.runs_found)
      target_->lay_runs(copy.runs, copy.x, copy.y, stays);
    else
      target_->lay_copy(copy);
    return;
  }
  cairo_draws(cr, x, y, width, height);
  if (on_whole_pixels(cr, x, y)) {
    paint_bitmap(cr, bitmap->surface, x, y, bilinear);
    return;
  }
  if (const Placed* copy = copies_->copy(cr, *bitmaps_, id, use, light, x, y, bilinear, false))
    paint_copy(cr, *copy);
  else
    paint_bitmap(cr, bitmap->surface, x, y, bilinear);
}

bool Renderer::turned_rows(cairo_t* cr, const Converted& image, TurnPivot& pivot, const cairo_matrix_t& to_gauge,
                           double pivot_x, double pivot_y, bool bilinear, const double* within, const Placed* window,
                           std::optional<TurnedRows>& rows) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  return find_turned_rows(ctm, clip_of(cr), image, pivot, to_gauge, pivot_x, pivot_y, bilinear, within, window,
                          cell_rows_, rows);
}

// The bitmap points right; it turns about its pivot, which sits at the
// element's position and may lie outside the bitmap. Pivots are pixels, and
// a pixel turns about its centre: the dial's marks and the needle's own
// axis are drawn about the centres of their pivot pixels.
void Renderer::draw_needle(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  const Converted* image = bitmaps_->converted(e.resource_id, Use::plain, light);
  if (!image) return;
  cairo_matrix_t to_gauge;
  cairo_matrix_init_translate(&to_gauge, e.position.x + 0.5, e.position.y + 0.5);
  cairo_matrix_rotate(&to_gauge, state.angle * std::numbers::pi / 180.0);
  cairo_matrix_translate(&to_gauge, -(e.offset.x + 0.5), -(e.offset.y + 0.5));
  std::optional<TurnedRows> rows;
  if (!turned_rows(cr, *image, bitmaps_->pivot(e.resource_id, light), to_gauge, e.offset.x + 0.5, e.offset.y + 0.5,
                   bilinear, nullptr, nullptr, rows))
    return;
  if (path_for(Drawing::turned_bitmap, cr) == Path::laid) {
    target_->lay_turned(*rows);
    return;
  }
  finish_restore();
  scratch_.set_source(cr, *rows);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The texture is seen only through the frame image's window pixels; the
// frame is drawn over it. A texture shifted or turned by something that is
// not a finite number is not drawn, and the frame is: the bezel, marks and
// knobs round a compass card do not move with it.
void Renderer::draw_sprite(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  if (placed_somewhere(state)) draw_sprite_texture(cr, state, light, bilinear);
  finish_restore();
  draw_bitmap(cr, e.resource_id + 1, Use::sprite_frame, light, e.position.x, e.position.y, bilinear, true);
}

void Renderer::draw_sprite_texture(cairo_t* cr, const ElementState& state, Light light, bool bilinear) {
  const ELEMENT_HEADER& e = *state.element;
  const Converted* texture = bitmaps_->converted(e.resource_id, Use::plain, light);
  cairo_surface_t* frame = bitmaps_->surface(e.resource_id + 1, Use::sprite_frame, light);
  const Converted* window = bitmaps_->converted(e.resource_id + 1, Use::sprite_window, Light::day);
  if (!texture || !frame || !window) return;
  const Placed* placed_window = copies_->copy(cr, *bitmaps_, e.resource_id + 1, Use::sprite_window, Light::day,
                                              e.position.x, e.position.y, bilinear);
  const double frame_box[] = {static_cast<double>(e.position.x), static_cast<double>(e.position.y),
                              static_cast<double>(cairo_image_surface_get_width(frame)),
                              static_cast<double>(cairo_image_surface_get_height(frame))};

  // Texture pixels to gauge pixels: to the texture centre, along the texture's
  // own axes by the shift, turned counterclockwise about the frame's centre.
  cairo_matrix_t to_gauge;
  cairo_matrix_init_translate(&to_gauge, frame_box[0] + frame_box[2] / 2, frame_box[1] + frame_box[3] / 2);
  cairo_matrix_rotate(&to_gauge, -state.rotation * std::numbers::pi / 180.0);
  cairo_matrix_translate(&to_gauge, state.shift.dx, state.shift.dy);
  cairo_matrix_translate(&to_gauge, -e.offset.x, -e.offset.y);
  std::optional<TurnedRows> rows;
  if (!turned_rows(cr, *texture, bitmaps_->pivot(e.resource_id, light), to_gauge, e.offset.x - state.shift.dx,
                   e.offset.y - state.shift.dy, bilinear, frame_box, placed_window, rows)) {
  } else if (path_for(Drawing::turned_through_window, cr) == Path::laid) {
    target_->lay_turned(*rows, placed_window);
  } else {
    cairo_draws(cr, frame_box[0], frame_box[1], frame_box[2], frame_box[3]);
    scratch_.set_source(cr, *rows, placed_window);
    if (placed_window) {
      cairo_identity_matrix(cr);
      cairo_mask_surface(cr, placed_window->surface, placed_window->x, placed_window->y);
    } else {
      cairo_pattern_t* through = cairo_pattern_create_for_surface(window->surface);
      cairo_matrix_t at_frame;
      cairo_matrix_init_translate(&at_frame, -e.position.x, -e.position.y);
      cairo_pattern_set_matrix(through, &at_frame);
      cairo_pattern_set_filter(through, filter_for(bilinear));
      cairo_mask(cr, through);
      cairo_pattern_destroy(through);
    }
    cairo_restore(cr);
  }
}

// Left-aligned in its box and cut at the box's edges; the background stays
// transparent.
void Renderer::draw_string(cairo_t* cr, const ElementState& state, Light light) {
  const auto& text = *reinterpret_cast<const ELEMENT_STRING*>(state.element);
  if (state.text.empty() || text.box_size.x <= 0 || text.box_size.y <= 0) return;
  const std::uint32_t bgr = text.fg_color;
  const std::uint32_t rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  if (rgb == PURE_BLACK) return;
  const std::uint32_t lit = lit_colour(rgb, light, bitmaps_->panel_light());

  cairo_scaled_font_t* font = fonts_.scaled_font(text);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  thread_local std::string utf8;
  panel_text_as_utf8(utf8, state.text);

  // Cairo trusts a glyph's reported extents when deciding to clip, and a
  // hinted glyph can reach a row beyond them: the text goes through a group
  // no larger than the box.
  cairo_draws(cr, state.element->position.x, state.element->position.y, text.box_size.x, text.box_size.y);
  cairo_save(cr);
  cairo_rectangle(cr, state.element->position.x, state.element->position.y, text.box_size.x, text.box_size.y);
  cairo_clip(cr);
  cairo_push_group(cr);
  cairo_set_scaled_font(cr, font);
  cairo_set_source_rgb(cr, ((lit >> 16) & 0xFF) / 255.0, ((lit >> 8) & 0xFF) / 255.0, (lit & 0xFF) / 255.0);
  cairo_move_to(cr, state.element->position.x, state.element->position.y + extents.ascent);
  cairo_show_text(cr, utf8.c_str());
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Renderer::draw(cairo_t* cr, const GaugeInstance& instance, Lighting lighting, double panel_light) {
  draw(cr, instance.elements(), lighting, panel_light);
}

void Renderer::draw(cairo_t* cr, std::span<const ElementState> elements, Lighting lighting, double panel_light) {
  if (lighting == Lighting::night) bitmaps_->set_panel_light(panel_light);
  for (const ElementState& state : elements) {
    const ELEMENT_HEADER& e = *state.element;
    if (!state.visible || (!placed_somewhere(state) && e.element_type != ELEMENT_TYPE_SPRITE)) continue;
    const Light light = lighting == Lighting::day              ? Light::day
                        : (e.image_flags & IMAGE_USE_LUMINOUS) ? Light::lit
                        : (e.image_flags & IMAGE_USE_BRIGHT)   ? Light::glow
                                                               : Light::flood;
    const bool bilinear = (e.image_flags & IMAGE_BILINEAR_COLOR) != 0;
    // What the last frame drew is restored before anything else is drawn,
    // but for a first needle, sprite, icon or slider, which restores it as
    // it goes.
    if (e.element_type == ELEMENT_TYPE_STATIC_IMAGE || e.element_type == ELEMENT_TYPE_STRING) finish_restore();
    switch (e.element_type) {
      case ELEMENT_TYPE_STATIC_IMAGE:
        draw_bitmap(cr, e.resource_id, Use::plain, light, e.position.x, e.position.y, bilinear, true);
        break;
      case ELEMENT_TYPE_SLIDER:
        draw_bitmap(cr, e.resource_id, Use::plain, light, e.position.x + state.shift.dx, e.position.y + state.shift.dy,
                    bilinear);
        break;
      case ELEMENT_TYPE_ICON:
        if (state.resource_drawn != NO_RESOURCE)
          draw_bitmap(cr, state.resource_drawn, Use::plain, light, e.position.x, e.position.y, bilinear);
        break;
      case ELEMENT_TYPE_NEEDLE:
        draw_needle(cr, state, light, bilinear);
        break;
      case ELEMENT_TYPE_SPRITE:
        draw_sprite(cr, state, light, bilinear);
        break;
      case ELEMENT_TYPE_STRING:
        draw_string(cr, state, light);
        break;
    }
    finish_restore();
  }
}

Size Renderer::size_for(const RenderOptions& options) const {
  const bool native = options.width <= 0 || options.height <= 0;
  return native ? native_ : Size{options.width, options.height};
}

Image Renderer::render(const GaugeInstance& instance, const RenderOptions& options) {
  return render(instance.elements(), options);
}

Image Renderer::render(std::span<const ElementState> elements, const RenderOptions& options) {
  const Size size = size_for(options);
  // The base layer is copied over all of it.
  Image image = Image::uncleared(size.width, size.height);
  Spans touched(static_cast<std::size_t>(size.height), {0, 0});
  FrameRecord record;
  record.width = size.width, record.height = size.height, record.touched = &touched;
  draw_frame(image, elements, options, record);
  return image;
}

const Image& Renderer::frame(const GaugeInstance& instance, const RenderOptions& options) {
  return frame(instance.elements(), options);
}

const Image& Renderer::frame(std::span<const ElementState> elements, const RenderOptions& options) {
  if (kept_.shows(elements, options)) return kept_.image();
  ++frames_drawn_;
  const Size size = size_for(options);
  Image& image = kept_.image_for(size.width, size.height);
  // The kept frame is the base layer wherever its elements did not draw,
  // but for the opaque parts of bitmaps that stay: on the same base layer,
  // only what they drew is restored. Where an element that draws a bitmap
  // that stays comes or goes, all of it.
  base_layer(elements, options, size.width, size.height);
  kept_.begin(elements, base_.generation());
  FrameRecord record = kept_.record();
  draw_frame(image, elements, options, record, kept_.unrestored());
  bool soft_staying_seen = record.soft_staying_seen;
  if (record.kept_soft_drawn_over) {
    kept_.restore_whole();
    FrameRecord whole = kept_.record();
    draw_frame(image, elements, options, whole, kept_.unrestored());
    soft_staying_seen = soft_staying_seen || whole.soft_staying_seen;
  }
  kept_.finish(elements, options, base_.generation(), soft_staying_seen);
  return image;
}

void Renderer::place(cairo_t* cr, const RenderOptions& options, int width, int height) const {
  const double drawn_width = options.drawn_width > 0 ? options.drawn_width : width;
  const double drawn_height = options.drawn_height > 0 ? options.drawn_height : height;
  if (options.left != 0 || options.top != 0) cairo_translate(cr, options.left, options.top);
  if (drawn_width != native_.width || drawn_height != native_.height)
    cairo_scale(cr, drawn_width / native_.width, drawn_height / native_.height);
}

const BaseLayer& Renderer::base_layer(std::span<const ElementState> elements, const RenderOptions& options, int width,
                                      int height) {
  const std::size_t count = BaseLayer::held_of(elements);
  if (base_.holds(width, height, options, count)) return base_;
  // The base layer is drawn from bitmaps and copies of its own, let go once
  // it is drawn: it is drawn again only when the frame's size or light
  // changes, and what only it reads would otherwise stay, a second copy of
  // most of the gauge's pixels.
  struct OwnDrawing {
    Renderer& renderer;
    std::unique_ptr<BitmapCache> bitmaps;
    std::unique_ptr<PlacedCopies> copies;
    explicit OwnDrawing(Renderer& r)
        : renderer(r),
          bitmaps(std::exchange(r.bitmaps_, std::make_unique<BitmapCache>(r.bitmaps_->shared()))),
          copies(std::exchange(r.copies_, std::make_unique<PlacedCopies>())) {}
    ~OwnDrawing() { renderer.bitmaps_ = std::move(bitmaps), renderer.copies_ = std::move(copies); }
  };
  base_.redraw(width, height, options, count, [&](cairo_t* cr) {
    const OwnDrawing own(*this);
    place(cr, options, width, height);
    draw(cr, elements.first(count), options.lighting, options.panel_light);
  });
  return base_;
}

void Renderer::draw_frame(Image& image, std::span<const ElementState> elements, const RenderOptions& options,
                          FrameRecord& record, Spans* unrestored) {
  const int width = image.width(), height = image.height();
  const BaseLayer& base = base_layer(elements, options, width, height);
  if (unrestored)
    cairo_surface_flush(base.image().surface());
  else
    copy_pixels(base.image(), image);
  // Pixels are written straight into the image from here on: cairo must not
  // take it for the blank image it was made as.
  cairo_surface_flush(image.surface());
  cairo_surface_mark_dirty(image.surface());
  FrameTarget target(cairo_image_surface_get_data(image.surface()), width, height,
                     cairo_image_surface_get_stride(image.surface()),
                     cairo_image_surface_get_data(base.image().surface()), base.shown(), unrestored, record, room_);
  // The kept frame's own, made once and set back to no transformation.
  const bool kept = kept_.holds(image);
  cairo_t* cr = kept ? kept_.cr() : cairo_create(image.surface());
  if (kept) {
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
  }
  place(cr, options, width, height);
  target_ = &target;
  try {
    draw(cr, elements.subspan(base.elements()), options.lighting, options.panel_light);
    finish_restore();
  } catch (...) {
    target_ = nullptr;
    if (kept)
      kept_.drop_cr();
    else
      cairo_destroy(cr);
    throw;
  }
  target_ = nullptr;
  const cairo_status_t status = cairo_status(cr);
  if (kept && status != CAIRO_STATUS_SUCCESS)
    kept_.drop_cr();
  else if (!kept)
    cairo_destroy(cr);
  cairo_surface_mark_dirty(image.surface());
  if (status != CAIRO_STATUS_SUCCESS) throw HostError(std::string("drawing failed: ") + cairo_status_to_string(status));
  cairo_surface_flush(image.surface());
}

}  // namespace host
