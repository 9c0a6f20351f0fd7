// An element's slots, told once for every kind: the tokens bound to it, the
// scale each value is taken by and the module's callback that gives the
// value in the token's place. The instance, the module check, the probe
// document and the tools all read an element's slots from here.
#pragma once

#include <array>
#include <cstddef>

#include "host_panel.h"

namespace host {

// What a slot's value moves.
enum class SlotUse {
  needle,   // a needle, through its calibration table
  text,     // a string's text, which its callback writes
  image,    // an icon's image index
  shift_x,  // a slider's or sprite's shift along x, pixels per unit of value
  shift_y,  // the same along y
  turn,     // a sprite's turn, degrees per unit of value
};

// A module's callback for an element, of its kind's own type, held with the
// element it is called with.
class ElementCallback {
 public:
  ElementCallback() = default;
  template <class Element>
  ElementCallback(FLOAT64(FSAPI* callback)(Element*), Element* element)
      : function_(reinterpret_cast<AnyFunction>(callback)), element_(element), call_(&call<Element>) {}

  explicit operator bool() const { return function_ != nullptr; }
  // Where the callback lies, for checking that the module holds it.
  const void* address() const { return reinterpret_cast<const void*>(function_); }
  FLOAT64 operator()() const { return call_(function_, element_); }

 private:
  // Kept as a function pointer of another type, not as a data pointer, so
  // that turning it back into the element's callback type is well formed.
  using AnyFunction = void (*)();
  template <class Element>
  static FLOAT64 call(AnyFunction function, void* element) {
    return reinterpret_cast<FLOAT64(FSAPI*)(Element*)>(function)(static_cast<Element*>(element));
  }

  AnyFunction function_ = nullptr;
  void* element_ = nullptr;
  FLOAT64 (*call_)(AnyFunction, void*) = nullptr;
};

struct ElementSlot {
  SlotUse use;
  MODULE_VAR* binding;
  const FLOAT64* scale;      // null for the kinds whose values are not scaled
  ElementCallback callback;  // none: the token's value is the slot's value
};

// An element's slots in their declared order.
class ElementSlots {
 public:
  explicit ElementSlots(ELEMENT_HEADER* element);
  explicit ElementSlots(const ELEMENT_HEADER* element) : ElementSlots(const_cast<ELEMENT_HEADER*>(element)) {}

  const ElementSlot* begin() const { return slots_.data(); }
  const ElementSlot* end() const { return slots_.data() + count_; }
  std::size_t size() const { return count_; }
  const ElementSlot& operator[](std::size_t i) const { return slots_[i]; }
  // How many of the slots give the element's values, the update pass's
  // results: all but a string's.
  std::size_t values() const { return values_; }
  // Whether its values are scaled: a slider's and a sprite's.
  bool scaled() const { return count_ > 0 && slots_[0].scale != nullptr; }
  // The callback that writes a string's text; none for the other kinds.
  const ElementCallback& text() const { return text_; }

 private:
  void add(SlotUse use, MODULE_VAR& binding, const FLOAT64* scale = nullptr, ElementCallback callback = {});

  std::array<ElementSlot, 3> slots_{};
  std::size_t count_ = 0, values_ = 0;
  ElementCallback text_;
};

}  // namespace host
