#include "instance.h"

#include <cstring>

namespace host {

GaugeInstance::GaugeInstance(GaugeModule& module)
    : module_(module), states_(module.elements().size()), text_buffers_(module.elements().size()) {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    states_[i].element = module.elements()[i];
    states_[i].resource_drawn = states_[i].element->resource_id;
    text_buffers_[i].fill(0);
  }
  service(PANEL_SERVICE_PRE_INSTALL);
  service(PANEL_SERVICE_PRE_INITIALIZE);
}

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

void GaugeInstance::kill() { service(PANEL_SERVICE_PRE_KILL); }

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
  switch (element->element_type) {
    case ELEMENT_TYPE_STATIC_IMAGE:
      break;
    case ELEMENT_TYPE_NEEDLE: {
      auto* needle = reinterpret_cast<ELEMENT_NEEDLE*>(element);
      refresh(needle->source_var);
      state.values[0] = needle->update_cb ? needle->update_cb(needle) : needle->source_var.value;
      const int count = needle->nonlinearity_count < 0 ? 0 : needle->nonlinearity_count;
      state.angle = needle_angle({needle->nonlinearity, static_cast<std::size_t>(needle->nonlinearity ? count : 0)},
                                 element->position, state.values[0]);
      break;
    }
    case ELEMENT_TYPE_STRING: {
      auto* text = reinterpret_cast<ELEMENT_STRING*>(element);
      for (MODULE_VAR& var : text->source_var) refresh(var);
      auto& buffer = text_buffers_[index];
      buffer.fill(0);
      text->string = buffer.data();
      text->string_capacity = TEXT_BUFFER_SIZE;
      state.values[0] = text->update_cb ? text->update_cb(text) : 0.0;
      buffer.back() = 0;
      state.text = buffer.data();
      break;
    }
    case ELEMENT_TYPE_SLIDER: {
      auto* slider = reinterpret_cast<ELEMENT_SLIDER*>(element);
      refresh(slider->x.source_var);
      refresh(slider->y.source_var);
      state.values[0] = slider->x.update_cb ? slider->x.update_cb(slider) : slider->x.source_var.value;
      state.values[1] = slider->y.update_cb ? slider->y.update_cb(slider) : slider->y.source_var.value;
      state.shift = slider_shift(state.values[0], slider->x.scale, state.values[1], slider->y.scale);
      break;
    }
    case ELEMENT_TYPE_ICON: {
      auto* icon = reinterpret_cast<ELEMENT_ICON*>(element);
      refresh(icon->source_var);
      state.values[0] = icon->update_cb ? icon->update_cb(icon) : icon->source_var.value;
      state.image = icon_image(state.values[0], icon_images(*icon));
      const ID resource = element->resource_id + static_cast<ID>(state.image);
      state.resource_drawn = module_.has_bitmap(resource) ? resource : NO_RESOURCE;
      break;
    }
    case ELEMENT_TYPE_SPRITE: {
      auto* sprite = reinterpret_cast<ELEMENT_SPRITE*>(element);
      refresh(sprite->x.source_var);
      refresh(sprite->y.source_var);
      refresh(sprite->angle.source_var);
      state.values[0] = sprite->x.update_cb ? sprite->x.update_cb(sprite) : sprite->x.source_var.value;
      state.values[1] = sprite->y.update_cb ? sprite->y.update_cb(sprite) : sprite->y.source_var.value;
      state.values[2] = sprite->angle.update_cb ? sprite->angle.update_cb(sprite) : sprite->angle.source_var.value;
      const SpritePlacement placement = sprite_placement(*sprite, state.values[0], state.values[1], state.values[2]);
      state.shift = placement.shift;
      state.rotation = placement.rotation;
      break;
    }
  }
  state.visible = (element->image_flags & IMAGE_HIDDEN) == 0;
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
  PIXPOINT relative{x - area->relative_box.x, y - area->relative_box.y};
  area->mouse_function(&relative, event);
}

void GaugeInstance::click(int x, int y) {
  MOUSERECT* area = area_at(x, y);
  if (area && (area->mouse_flags & MOUSE_LEFTSINGLE)) call_area(area, x, y, MOUSE_LEFTSINGLE);
}

void GaugeInstance::hold(int x, int y, int repeats) {
  MOUSERECT* area = area_at(x, y);
  if (!area || !(area->mouse_flags & MOUSE_LEFTSINGLE)) return;
  call_area(area, x, y, MOUSE_LEFTSINGLE);
  if (!(area->mouse_flags & MOUSE_REPEAT)) return;
  for (int i = 0; i < repeats; ++i) call_area(area, x, y, MOUSE_LEFTSINGLE | MOUSE_REPEAT);
}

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
  pressed_ = area_at(x, y);
  if (!pressed_) return;
  if (pressed_->mouse_flags & MOUSE_LEFTSINGLE) call_area(pressed_, x, y, MOUSE_LEFTSINGLE);
  if (pressed_->mouse_flags & MOUSE_LEFTDRAG) call_area(pressed_, x, y, MOUSE_LEFTDRAG);
}

void GaugeInstance::move(int x, int y) {
  if (pressed_ && (pressed_->mouse_flags & MOUSE_LEFTDRAG)) call_area(pressed_, x, y, MOUSE_LEFTDRAG);
}

void GaugeInstance::release() { pressed_ = nullptr; }

}  // namespace host
