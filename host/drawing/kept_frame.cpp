/*
 * Tracks, row by row, which columns of a kept frame were drawn over its base layer, so that the
 * next frame restores only those. A frame runs through image_for, begin, record, the drawing
 * itself and finish, in that order. image_for and begin forget what the frame showed and only
 * finish sets it again, so a frame abandoned midway is restored whole by the next begin. The
 * FrameRecord handed out points into the KeptFrame's own vectors and must not outlive it.
 */
#include "kept_frame.h"

#include <climits>
#include <cmath>

#include "row_limits.h"

namespace host::rendering {

namespace {

// No soft run kept on either side of a row's columns reached.
constexpr std::pair<int, int> NO_KEPT_SOFT{INT_MIN, INT_MAX};

}  // namespace

// With kept_soft at {40, 90}, soft runs lie left of 40 and from 90 on: drawing 50 to 60 leaves the
// flag alone, while 30 to 60 sets it unless the row was restored over all of 30 to 60.
// NO_KEPT_SOFT can never set it.
void FrameRecord::reach_beyond(int y, int x1, int x2) {
  // Over a soft run kept there, unless that was restored before this frame.
  const auto [restored_from, restored_to] = (*restored)[static_cast<std::size_t>(y)];
  const auto [kept_left, kept_right] = kept_soft[y];
  if (!(restored_from <= x1 && x2 <= restored_to) && (x1 < kept_left || x2 > kept_right)) kept_soft_drawn_over = true;
  widen((*reach)[static_cast<std::size_t>(y)], x1, x2);
}

// Everything cairo itself draws into the frame lies in a box in user space.
void FrameRecord::touch_box(cairo_t* cr, double x, double y, double box_width, double box_height) {
  sampling::Bounds box;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  box.add_box(ctm, x, y, box_width, box_height);
  // Columns 10.4 to 20.2 become 9 to before 22. Clamping comes before the casts, so a box far
  // outside the frame still gives an int in range.
  const double x1 = std::clamp(std::floor(box.x1) - 1, 0.0, double(width));
  const double x2 = std::clamp(std::ceil(box.x2) + 1, 0.0, double(width));
  const double y1 = std::clamp(std::floor(box.y1) - 1, 0.0, double(height));
  const double y2 = std::clamp(std::ceil(box.y2) + 1, 0.0, double(height));
  // Negated so that NaN edges return here as well as an empty stretch.
  if (!(x1 < x2)) return;
  for (int row = static_cast<int>(y1); row < static_cast<int>(y2); ++row) touch(row, static_cast<int>(x1), static_cast<int>(x2));
}

bool placed_somewhere(const ElementState& state) {
  switch (state.element->element_type) {
    case ELEMENT_TYPE_NEEDLE:
      return std::isfinite(state.angle);
    case ELEMENT_TYPE_SLIDER:
      return std::isfinite(state.shift.dx) && std::isfinite(state.shift.dy);
    case ELEMENT_TYPE_SPRITE:
      return std::isfinite(state.shift.dx) && std::isfinite(state.shift.dy) && std::isfinite(state.rotation);
    default:
      return true;
  }
}

bool KeptFrame::shows(std::span<const ElementState> elements, const RenderOptions& options) const {
  return image_ && options == options_ && show_alike(elements, elements_);
}

Image& KeptFrame::image_for(int width, int height) {
  if (!image_ || image_->width() != width || image_->height() != height) {
    // The context draws into the old image's surface, so it goes before that image is replaced.
    drop_cr();
    image_ = std::make_unique<Image>(width, height);
    base_generation_ = -1;
  }
  elements_.clear();
  return *image_;
}

void KeptFrame::begin(std::span<const ElementState> elements, int base_generation) {
  const int width = image_->width(), height = image_->height();
  staying_.assign(elements.size(), false);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const ElementState& state = elements[i];
    const auto type = state.element->element_type;
    // A sprite's frame stays wherever its texture stands, or none.
    staying_[i] = (type == ELEMENT_TYPE_STATIC_IMAGE || type == ELEMENT_TYPE_SPRITE) && state.visible;
  }
  // The opaque runs left in the image can be relied on only if the base layer and the list of
  // staying elements both match the last finished frame.
  const bool kept = base_generation_ == base_generation && staying_ == staying_before_;
  if (!kept) {
    // A full-width stretch in each row makes record() hand out the whole frame as still to be
    // restored.
    touched_.assign(static_cast<std::size_t>(height), {0, width});
    reach_.assign(static_cast<std::size_t>(height), {0, 0});
    kept_soft_.assign(static_cast<std::size_t>(height), NO_KEPT_SOFT);
    soft_staying_ = true;  // until a frame finds none
  }
  base_generation_ = -1;
  staying_before_.clear();
  // Reset for each frame because keep_soft only ever moves the two bounds inwards.
  if (soft_staying_) kept_soft_now_.assign(static_cast<std::size_t>(height), NO_KEPT_SOFT);
}

FrameRecord KeptFrame::record() {
  const int width = image_->width(), height = image_->height();
  // The columns touched in the frame before are restored as the first
  // element is drawn, or before.
  restored_.swap(touched_);
  // A separate copy, because unrestored() hands it out to be changed while restored_ stays as the
  // frame's record of what was restored.
  unrestored_ = restored_;
  touched_.assign(static_cast<std::size_t>(height), {0, 0});
  FrameRecord record;
  record.width = width, record.height = height;
  record.touched = &touched_;
  record.restored = &restored_;
  // Null switches off the reach tracking in touch() when no staying bitmap has soft runs.
  record.reach = soft_staying_ ? &reach_ : nullptr;
  record.kept_soft = kept_soft_.data();
  record.kept_soft_now = &kept_soft_now_;
  return record;
}

// Has to come before the next record(), which turns touched_ into the stretches to restore.
void KeptFrame::restore_whole() {
  const int width = image_->width(), height = image_->height();
  touched_.assign(static_cast<std::size_t>(height), {0, width});
  kept_soft_now_.assign(static_cast<std::size_t>(height), NO_KEPT_SOFT);
}

void KeptFrame::finish(std::span<const ElementState> elements, const RenderOptions& options, int base_generation,
                       bool soft_staying_seen) {
  // The bounds this frame found become those the next frame's drawing is checked against; without
  // soft runs to track, begin did not reset them.
  if (soft_staying_) kept_soft_.swap(kept_soft_now_);
  soft_staying_ = soft_staying_seen;
  staying_before_.swap(staying_);
  base_generation_ = base_generation;
  elements_.assign(elements.begin(), elements.end());
  options_ = options;
}

cairo_t* KeptFrame::cr() {
  if (!cr_) cr_ = cairo_create(image_->surface());
  return cr_;
}

void KeptFrame::drop_cr() {
  if (cr_) cairo_destroy(cr_);
  cr_ = nullptr;
}

}  // namespace host::rendering
