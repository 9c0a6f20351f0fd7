/*
 * Runs one gauge of a module by calling the module's own callbacks and keeping what its elements
 * show. An update pass refreshes an element's tokens, calls its callbacks and turns the results
 * into angles, shifts, images or text in the instance's states. Mouse events find a child area by
 * its box and call its function with a point relative to that box. The elements and areas belong
 * to the module, which must outlive the instance.
 */
#include "instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "element_slots.h"

namespace host {

// States and text buffers get their full size here and are not resized later, so buffer pointers
// handed to the module stay valid. Both are ready before the first service call.
GaugeInstance::GaugeInstance(GaugeModule& module)
    : module_(module), states_(module.elements().size()), text_buffers_(module.elements().size()) {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    states_[i].element = module.elements()[i];
    // Only an icon's update changes this afterwards; the other kinds keep their own resource.
    states_[i].resource_drawn = states_[i].element->resource_id;
    text_buffers_[i].fill(0);
  }
  service(PANEL_SERVICE_PRE_INSTALL);
  service(PANEL_SERVICE_PRE_INITIALIZE);
}

// Sound calls are collected after each service code, even when the gauge has no callback.
void GaugeInstance::service(SINT32 service_id) {
  GAUGEHDR& header = module_.header();
  if (header.gauge_callback) header.gauge_callback(&header, service_id, 0);
  module_.panel().take_sound_calls();
}

void GaugeInstance::cycle() {
  service(PANEL_SERVICE_PRE_UPDATE);
  update_pass();
  service(PANEL_SERVICE_PRE_DRAW);
}

// The gauge hears of its end before the flag is set. Letting the pressed area go keeps a later
// move from calling it. The other methods do not test killed_, so whoever drives the instance
// must.
void GaugeInstance::kill() {
  service(PANEL_SERVICE_PRE_KILL);
  killed_ = true;
  pressed_ = nullptr;
}

// An id of 0 means no token is bound, and the value is then 0 without asking the panel.
void GaugeInstance::refresh(MODULE_VAR& var) const {
  var.value = var.id == 0 ? 0.0 : module_.panel().token(var.id);
}

void GaugeInstance::update_pass() {
  for (std::size_t i = 0; i < states_.size(); ++i) update_element(i);
  updated_ = true;
}

void GaugeInstance::update_element(std::size_t index) {
  ElementState& state = states_[index];
  ELEMENT_HEADER* element = state.element;
  // Every token first, then the callbacks in order: a callback may read
  // any of the element's tokens.
  const ElementSlots slots(element);
  for (const ElementSlot& slot : slots) refresh(*slot.binding);
  // A slot without a callback passes its token's value straight through. For a string values() is
  // 0, so this loop does nothing.
  for (std::size_t i = 0; i < slots.values(); ++i)
    state.values[i] = slots[i].callback ? slots[i].callback() : slots[i].binding->value;
  switch (element->element_type) {
    case ELEMENT_TYPE_STATIC_IMAGE:
      break;
    case ELEMENT_TYPE_NEEDLE: {
      const auto* needle = reinterpret_cast<const ELEMENT_NEEDLE*>(element);
      // A negative count becomes 0 before the cast to an unsigned size, which would make it huge;
      // a null table also counts as empty.
      const int count = needle->nonlinearity_count < 0 ? 0 : needle->nonlinearity_count;
      state.angle = needle_angle({needle->nonlinearity, static_cast<std::size_t>(needle->nonlinearity ? count : 0)},
                                 element->position, state.values[0]);
      break;
    }
    case ELEMENT_TYPE_STRING: {
      auto* text = reinterpret_cast<ELEMENT_STRING*>(element);
      auto& buffer = text_buffers_[index];
      buffer.fill(0);
      // Set on each pass, before the callback writes: the element is the module's, and another
      // instance on it may have pointed it at its own buffer.
      text->string = buffer.data();
      text->string_capacity = TEXT_BUFFER_SIZE;
      state.values[0] = slots.text() ? slots.text()() : 0.0;
      // Ends the text even if the callback filled the whole buffer, since the copy below reads up
      // to the first zero.
      buffer.back() = 0;
      state.text = buffer.data();
      break;
    }
    case ELEMENT_TYPE_SLIDER: {
      const auto* slider = reinterpret_cast<const ELEMENT_SLIDER*>(element);
      state.shift = slider_shift(state.values[0], slider->x.scale, state.values[1], slider->y.scale);
      break;
    }
    case ELEMENT_TYPE_ICON: {
      state.image = icon_image(state.values[0], icon_images(*reinterpret_cast<const ELEMENT_ICON*>(element)));
      // Images are numbered from the element's own resource: image 2 of resource 0x1300 is 0x1302.
      // One the module does not hold is recorded as nothing to draw.
      const ID resource = element->resource_id + static_cast<ID>(state.image);
      state.resource_drawn = module_.has_bitmap(resource) ? resource : NO_RESOURCE;
      break;
    }
    case ELEMENT_TYPE_SPRITE: {
      const SpritePlacement placement = sprite_placement(*reinterpret_cast<const ELEMENT_SPRITE*>(element),
                                                         state.values[0], state.values[1], state.values[2]);
      state.shift = placement.shift;
      state.rotation = placement.rotation;
      break;
    }
  }
  // Read after the callbacks, which get the element itself and may change its flags.
  state.visible = (element->image_flags & IMAGE_HIDDEN) == 0;
  state.flags = element->image_flags;
}

namespace {

// Not-a-number never equals itself, so without the second test an unchanged element holding one
// would always seem changed.
bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Compares what is placed, not the raw values: two icon images that both lack a bitmap show alike.
bool shows_alike(const ElementState& a, const ElementState& b) {
  if (a.element != b.element || a.visible != b.visible || a.flags != b.flags) return false;
  switch (a.element->element_type) {
    case ELEMENT_TYPE_NEEDLE:
      return same_number(a.angle, b.angle);
    case ELEMENT_TYPE_SLIDER:
      return same_number(a.shift.dx, b.shift.dx) && same_number(a.shift.dy, b.shift.dy);
    case ELEMENT_TYPE_SPRITE:
      return same_number(a.shift.dx, b.shift.dx) && same_number(a.shift.dy, b.shift.dy) &&
             same_number(a.rotation, b.rotation);
    case ELEMENT_TYPE_ICON:
      return a.resource_drawn == b.resource_drawn;
    case ELEMENT_TYPE_STRING:
      return a.text == b.text;
    case ELEMENT_TYPE_STATIC_IMAGE: break;
  }
  return true;
}

bool show_alike(std::span<const ElementState> a, std::span<const ElementState> b) {
  // With both ends given, spans of different length are unequal and two empty ones are equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), shows_alike);
}

MOUSERECT* GaugeInstance::area_at(int x, int y) const {
  for (MOUSERECT* rect : module_.mouse_rects()) {
    if (rect->rect_type != MOUSE_RECT_CHILD) continue;
    const PIXBOX& box = rect->relative_box;
    // Half-open boxes; the first child in list order takes the point.
    if (x >= box.x && x - box.x < box.width && y >= box.y && y - box.y < box.height) return rect;
  }
  return nullptr;
}

void GaugeInstance::call_area(MOUSERECT* area, int x, int y, FLAGS32 event) {
  if (!area || !area->mouse_function) return;
  // For a box at 100,40 the gauge pixel 120,45 becomes 20,5.
  PIXPOINT relative{x - area->relative_box.x, y - area->relative_box.y};
  area->mouse_function(&relative, event);
}

void GaugeInstance::click(int x, int y) {
  MOUSERECT* area = area_at(x, y);
  if (area && (area->mouse_flags & MOUSE_LEFTSINGLE)) call_area(area, x, y, MOUSE_LEFTSINGLE);
}

// The area is looked up once. On a repeat area 3 repeats make 4 calls, the first a plain click;
// elsewhere only the click is made. No cycle runs in between.
void GaugeInstance::hold(int x, int y, int repeats) {
  MOUSERECT* area = area_at(x, y);
  if (!area || !(area->mouse_flags & MOUSE_LEFTSINGLE)) return;
  call_area(area, x, y, MOUSE_LEFTSINGLE);
  if (!(area->mouse_flags & MOUSE_REPEAT)) return;
  for (int i = 0; i < repeats; ++i) call_area(area, x, y, MOUSE_LEFTSINGLE | MOUSE_REPEAT);
}

// Makes no opening click, and looks the area up afresh on each call.
void GaugeInstance::repeat(int x, int y) {
  MOUSERECT* area = area_at(x, y);
  if (area && (area->mouse_flags & MOUSE_LEFTSINGLE) && (area->mouse_flags & MOUSE_REPEAT))
    call_area(area, x, y, MOUSE_LEFTSINGLE | MOUSE_REPEAT);
}

void GaugeInstance::drag(int x, int y) {
  MOUSERECT* area = area_at(x, y);
  if (area && (area->mouse_flags & MOUSE_LEFTDRAG)) call_area(area, x, y, MOUSE_LEFTDRAG);
}

void GaugeInstance::press(int x, int y) {
  // A press outside all areas also drops the one held before.
  pressed_ = area_at(x, y);
  if (!pressed_) return;
  if (pressed_->mouse_flags & MOUSE_LEFTSINGLE) call_area(pressed_, x, y, MOUSE_LEFTSINGLE);
  if (pressed_->mouse_flags & MOUSE_LEFTDRAG) call_area(pressed_, x, y, MOUSE_LEFTDRAG);
}

void GaugeInstance::move(int x, int y) {
  // Uses the pressed area without a new lookup, so the relative point may lie outside its box:
  // pointer x 90 on a box at 100 gives -10.
  if (pressed_ && (pressed_->mouse_flags & MOUSE_LEFTDRAG)) call_area(pressed_, x, y, MOUSE_LEFTDRAG);
}

// The module is not told of the release.
void GaugeInstance::release() { pressed_ = nullptr; }

}  // namespace host
