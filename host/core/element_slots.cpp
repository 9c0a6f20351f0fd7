/*
 * Sorts out, by element type, which bindings, scales and callbacks an element has, and lists them
 * in one fixed order. The slots point into the element itself, so it must outlive them.
 */
#include "element_slots.h"

namespace host {

// The type tag decides the cast. A static image or an unlisted type ends with no slots.
ElementSlots::ElementSlots(ELEMENT_HEADER* element) {
  switch (element->element_type) {
    case ELEMENT_TYPE_STATIC_IMAGE: break;
    case ELEMENT_TYPE_NEEDLE: {
      auto* needle = reinterpret_cast<ELEMENT_NEEDLE*>(element);
      add(SlotUse::needle, needle->source_var, nullptr, {needle->update_cb, needle});
      break;
    }
    case ELEMENT_TYPE_STRING: {
      auto* text = reinterpret_cast<ELEMENT_STRING*>(element);
      for (MODULE_VAR& binding : text->source_var) add(SlotUse::text, binding);
      // Each add has counted its slot as a value, so the count is reset after the loop; a string's
      // bindings are only refreshed, and its callback is kept apart.
      values_ = 0;
      text_ = {text->update_cb, text};
      break;
    }
    case ELEMENT_TYPE_SLIDER: {
      auto* slider = reinterpret_cast<ELEMENT_SLIDER*>(element);
      add(SlotUse::shift_x, slider->x.source_var, &slider->x.scale, {slider->x.update_cb, slider});
      add(SlotUse::shift_y, slider->y.source_var, &slider->y.scale, {slider->y.update_cb, slider});
      break;
    }
    case ELEMENT_TYPE_ICON: {
      auto* icon = reinterpret_cast<ELEMENT_ICON*>(element);
      add(SlotUse::image, icon->source_var, nullptr, {icon->update_cb, icon});
      break;
    }
    case ELEMENT_TYPE_SPRITE: {
      auto* sprite = reinterpret_cast<ELEMENT_SPRITE*>(element);
      // The order x, y, angle is the one in which the update pass reads values 0, 1 and 2.
      add(SlotUse::shift_x, sprite->x.source_var, &sprite->x.scale, {sprite->x.update_cb, sprite});
      add(SlotUse::shift_y, sprite->y.source_var, &sprite->y.scale, {sprite->y.update_cb, sprite});
      add(SlotUse::turn, sprite->angle.source_var, &sprite->angle.scale, {sprite->angle.update_cb, sprite});
      break;
    }
  }
}

// A kind may add at most three slots, the size of slots_.
void ElementSlots::add(SlotUse use, MODULE_VAR& binding, const FLOAT64* scale, ElementCallback callback) {
  slots_[count_++] = {use, &binding, scale, callback};
  values_ = count_;
}

}  // namespace host
