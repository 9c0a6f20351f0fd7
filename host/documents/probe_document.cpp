/*
 * Builds a gauge's JSON document and prints it in a fixed layout. gauge_json reads what the module
 * declares and what the instance's last update made of it, going through small helpers that each
 * turn one kind of record into JSON; panel documents reuse it together with the number, key event
 * and named variable helpers. probe_text then walks the finished document with a writer of its
 * own, which sets spacing, line breaks and number forms. Values that JSON cannot hold have to be
 * converted while building, because the writer prints floats as they come.
 */
#include "probe_document.h"

#include <charconv>
#include <cmath>
#include <span>

#include "element_slots.h"
#include "panel_text.h"
#include "platform_library.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// The JSON library would print any of these three as null, which could not be told from a missing
// value.
Json number(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

// A null pointer gives null, so it stays distinct from an empty string. The conversion comes first
// because the library's dump throws on bytes that are not valid UTF-8.
Json text(const char* value) { return value ? Json(panel_text_as_utf8(value)) : Json(nullptr); }

// The marker for no resource becomes null, so that it is not taken for a real id.
Json resource(ID id) { return id == NO_RESOURCE ? Json(nullptr) : Json(id); }

// The type is read from the module's own data, so a value outside the enumeration can occur; it
// falls past the switch and reads as "unknown".
const char* kind_name(ElementType type) {
  switch (type) {
    case ELEMENT_TYPE_STATIC_IMAGE: return "static_image";
    case ELEMENT_TYPE_NEEDLE: return "needle";
    case ELEMENT_TYPE_STRING: return "string";
    case ELEMENT_TYPE_SLIDER: return "slider";
    case ELEMENT_TYPE_ICON: return "icon";
    case ELEMENT_TYPE_SPRITE: return "sprite";
  }
  return "unknown";
}

const char* rect_type_name(MouseRectType type) {
  switch (type) {
    case MOUSE_RECT_EOL: return "end_of_list";
    case MOUSE_RECT_PARENT: return "parent";
    case MOUSE_RECT_CHILD: return "area";
    case MOUSE_RECT_END_PARENT: return "end_of_parent";
    case MOUSE_RECT_TOOLTIP_TEXT: return "tooltip";
  }
  return "unknown";
}

Json box(const PIXBOX& b) { return Json::array({b.x, b.y, b.width, b.height}); }

// What the module declares for the element beyond its header: its tokens
// and their scales, then what its kind declares of its own.
void add_declaration(Json& out, const ELEMENT_HEADER* e) {
  const ElementSlots slots(e);
  Json tokens = Json::array(), scales = Json::array();
  for (const ElementSlot& slot : slots) {
    tokens.push_back(slot.binding->id);
    // A slot with a null scale adds nothing here, so the two lists need not match by position:
    // three slots of which one has no scale give three tokens and two scales.
    if (slot.scale) scales.push_back(number(*slot.scale));
  }
  out["tokens"] = tokens;
  if (slots.scaled()) out["scales"] = scales;
  switch (e->element_type) {
    case ELEMENT_TYPE_STATIC_IMAGE:
    case ELEMENT_TYPE_SLIDER: break;
    case ELEMENT_TYPE_NEEDLE: {
      // The header's element_type is the only thing that says which structure lies behind the
      // pointer, so each cast has to stay under its own case.
      const auto* needle = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
      Json table = Json::array();
      // Without a table the count is not looked at, and the list stays empty.
      if (needle->nonlinearity)
        for (SINT32 i = 0; i < needle->nonlinearity_count; ++i) {
          const NONLINEARITY& entry = needle->nonlinearity[i];
          table.push_back(Json::array({entry.point.x, entry.point.y, number(entry.value), number(entry.degrees)}));
        }
      out["table"] = table;
      out["max_degrees_per_update"] = number(needle->max_degrees_per_tick);
      break;
    }
    case ELEMENT_TYPE_STRING: {
      const auto* string = reinterpret_cast<const ELEMENT_STRING*>(e);
      out["box"] = Json::array({string->box_size.x, string->box_size.y});
      out["colours"] = Json::array({string->fg_color, string->bg_color, string->hilite_color});
      out["font"] = {{"face", text(string->font_name)},
                     {"weight", string->font_weight},
                     {"charset", string->char_set},
                     {"size", string->font_size}};
      out["text_flags"] = string->draw_text_flags;
      // This is the host's own constant, the same for each string element, and not something the
      // element declares.
      out["buffer_capacity"] = TEXT_BUFFER_SIZE;
      break;
    }
    case ELEMENT_TYPE_ICON: {
      const auto* icon = reinterpret_cast<const ELEMENT_ICON*>(e);
      out["switch_type"] = icon->switch_type;
      out["images"] = icon->switch_count;
      break;
    }
    case ELEMENT_TYPE_SPRITE: {
      const auto* sprite = reinterpret_cast<const ELEMENT_SPRITE*>(e);
      out["texture_scale"] = Json::array({number(sprite->texture_scale_x), number(sprite->texture_scale_y)});
      break;
    }
  }
}

// What the last update pass made of the element: the values of its slots,
// then what its kind makes of them.
void add_state(Json& out, const ElementState& state) {
  // The slot count decides the member's shape: none writes neither member, one writes a plain
  // "value", and two or more write a "values" list in slot order.
  const std::size_t values = ElementSlots(state.element).values();
  if (values == 1) out["value"] = number(state.values[0]);
  if (values > 1) {
    Json all = Json::array();
    for (std::size_t i = 0; i < values; ++i) all.push_back(number(state.values[i]));
    out["values"] = all;
  }
  switch (state.element->element_type) {
    case ELEMENT_TYPE_NEEDLE:
      out["angle"] = number(state.angle);
      break;
    case ELEMENT_TYPE_SLIDER:
      out["shift"] = Json::array({number(state.shift.dx), number(state.shift.dy)});
      break;
    case ELEMENT_TYPE_SPRITE:
      out["shift"] = Json::array({number(state.shift.dx), number(state.shift.dy)});
      out["rotation"] = number(state.rotation);
      break;
    case ELEMENT_TYPE_ICON:
      out["image"] = state.image;
      out["resource_drawn"] = resource(state.resource_drawn);
      break;
    case ELEMENT_TYPE_STRING:
      out["text"] = panel_text_as_utf8(state.text);
      break;
    case ELEMENT_TYPE_STATIC_IMAGE:
      break;
  }
}

// The header's fields come first, then the state, then the rest of the declaration. Both helpers
// append to the same object, so a new member must not reuse a name the others write, or it would
// replace that value.
Json element(const ElementState& state) {
  const ELEMENT_HEADER* e = state.element;
  Json out = {{"kind", kind_name(e->element_type)},
              {"resource", resource(e->resource_id)},
              {"position", {e->position.x, e->position.y}},
              {"offset", {e->offset.x, e->offset.y}},
              {"flags", e->image_flags},
              {"visible", state.visible}};
  add_state(out, state);
  add_declaration(out, e);
  return out;
}

// The rectangle's type decides which field is read: tooltip_text for a tooltip entry,
// mouse_function for the others. The function and the tooltip's arguments are shown only as set or
// not set.
Json mouse_entry(const MOUSERECT& rect) {
  return {{"type", rect_type_name(rect.rect_type)},
          {"box", box(rect.relative_box)},
          {"cursor", rect.cursor},
          {"help_id", rect.help_id},
          {"flags", rect.mouse_flags},
          {"event", rect.event_id},
          {"callback", rect.rect_type != MOUSE_RECT_TOOLTIP_TEXT && rect.mouse_function != nullptr},
          {"tooltip", rect.rect_type == MOUSE_RECT_TOOLTIP_TEXT ? text(rect.tooltip_text) : Json(nullptr)},
          {"tooltip_args", rect.tooltip_args != nullptr}};
}

Json host_call(const HostCall& call) {
  switch (call.kind) {
    case HostCall::trigger_key_event: {
      Json entry = {{"call", "trigger_key_event"}};
      // The recorded value is a double; it is brought back to the 32-bit word so that
      // key_event_json can show both readings, and its members follow "call".
      entry.update(key_event_json(call.number, static_cast<UINT32>(call.value)));
      return entry;
    }
    case HostCall::register_var_by_name:
      return {{"call", "register_var_by_name"}, {"name", text(call.name.c_str())}, {"type", call.type}};
    case HostCall::unregister_var_by_name:
      return {{"call", "unregister_var_by_name"}, {"name", text(call.name.c_str())}};
    case HostCall::lookup_var:
      return {{"call", "lookup_var"}, {"token", call.number}, {"value", number(call.value)}};
    case HostCall::sound:
      return {{"sound", text(call.name.c_str())}};
  }
  // Reached only by a kind the switch does not name, which then shows as null in the list.
  return nullptr;
}

}  // namespace

// The null last argument selects the full form: the panel's key events, its host calls and its
// named variables.
Json probe_json(Session& session) {
  return gauge_json(session.module(), session.instance(), session.panel(), session.instances().size(), nullptr);
}

Json gauge_json(GaugeModule& module, const GaugeInstance& instance, Panel& panel, std::size_t instances,
                const std::vector<KeyEvent>* sent) {
  // The first element's bitmap gives the gauge its size, so the module must have at least one
  // element. A failure to read this bitmap is not caught here and ends the document, unlike in the
  // bitmap list below.
  const BitmapSize background = module.bitmap_size(module.elements().front()->resource_id);
  Json doc;
  doc["schema"] = PROBE_SCHEMA;
  doc["gauge"] = text(module.name().c_str());
  doc["size"] = {background.width, background.height};
  doc["tooltip"] = text(module.tooltip());

  Json elements = Json::array();
  for (const ElementState& state : instance.elements()) elements.push_back(element(state));
  doc["elements"] = elements;

  Json globals = Json::array();
  for (const MODULE_VAR& binding : module.global_bindings())
    globals.push_back({{"token", binding.id}, {"value", number(binding.value)}});
  doc["globals"] = globals;

  Json areas = Json::array();
  for (const MOUSERECT* rect : module.mouse_rects()) {
    // Only the areas themselves are listed here; the parents, tooltips and end marks around them
    // appear in "mouse_list", which keeps the module's order.
    if (rect->rect_type != MOUSE_RECT_CHILD) continue;
    areas.push_back({{"box", box(rect->relative_box)}, {"cursor", rect->cursor}, {"flags", rect->mouse_flags}});
  }
  doc["mouse_areas"] = areas;

  Json list = Json::array();
  for (const MOUSERECT* rect : module.mouse_rects()) list.push_back(mouse_entry(*rect));
  // The closing entry is held apart from mouse_rects(), so it is added last, and only where the
  // module has one.
  if (const MOUSERECT* end = module.mouse_list_end()) list.push_back(mouse_entry(*end));
  doc["mouse_list"] = list;

  Json events = Json::array();
  // An empty sent list is not the same as a null one: it gives an empty "key_events", while null
  // falls back to the events of the whole panel.
  for (const KeyEvent& event : sent ? *sent : panel.key_events())
    events.push_back(key_event_json(event.event, event.value));
  doc["key_events"] = events;

  if (!sent) {
    Json calls = Json::array();
    for (const HostCall& call : panel.host_calls()) calls.push_back(host_call(call));
    doc["host_calls"] = calls;
    doc["host_calls_omitted"] = panel.host_calls_omitted();
    doc["named_variables"] = named_variables_json(panel);
  }

  doc["sound"] = {{"loaded", platform::find_library("GaugeSound") != nullptr}};
  // A module without a frame state has no "frame" member at all, rather than a null one.
  if (const FRAME_STATE* frame = module.frame_state())
    doc["frame"] = {{"first_draw", frame->first_draw_flag != 0}, {"sound_references", frame->sound_references}};

  Json bitmaps = Json::array();
  for (const auto& [id, record] : module.bitmap_resource_records()) {
    BitmapSize size;
    // Each bitmap is tried on its own, so one that fails keeps its id, language and byte count in
    // the list and the rest still follow.
    try {
      size = module.bitmap_size(id);
    } catch (const std::exception&) {
      // A resource no element draws may be unreadable; its size shows as 0 by 0.
    }
    bitmaps.push_back({{"id", id},
                       {"size", {size.width, size.height}},
                       {"language", record->language},
                       {"bytes", record->size}});
  }
  doc["bitmaps"] = bitmaps;
  doc["instances"] = instances;
  return doc;
}

// Gives other source files the conversion that is private to this one, so that numbers in both
// documents follow the same rule.
Json json_number(double value) { return number(value); }

Json key_event_json(ID event, UINT32 word) {
  // Both members come from the same 32 bits: the word 4294967295 reads as the value -1, while
  // words up to 2147483647 read the same in both.
  return {{"event", event}, {"value", static_cast<SINT32>(word)}, {"word", word}};
}

Json named_variables_json(const Panel& panel) {
  // Starting from an explicit object makes a panel without variables print {} rather than null.
  Json named = Json::object();
  for (const auto& [name, variable] : panel.named_variables())
    named[panel_text_as_utf8(name)] = number(Panel::named_value(variable));
  return named;
}

namespace {

// Declared ahead because write_entries and write_inline call each other for nested values.
void write_inline(std::string& out, const Json& value);

// The array's entries between brackets, `before_first` ahead of the first
// entry and `between` ahead of each later one.
void write_entries(std::string& out, const Json& array, const char* before_first, const char* between) {
  out += "[";
  bool first = true;
  for (const Json& entry : array) {
    // The separators carry any line breaks, so one function serves both layouts. The closing
    // bracket follows the last entry directly, and an empty array gives [].
    out += first ? before_first : between;
    first = false;
    write_inline(out, entry);
  }
  out += "]";
}

// Compact, with a space after every colon and comma; numbers in their
// shortest exact form, whole ones without a decimal point.
void write_inline(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += "{";
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        out += first ? "" : ", ";
        first = false;
        out += Json(key).dump() + ": ";
        write_inline(out, member);
      }
      out += "}";
      return;
    }
    case Json::value_t::array:
      write_entries(out, value, "", ", ");
      return;
    case Json::value_t::number_float: {
      char buffer[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double:
      // 1.0 gives 1 and 0.1 gives 0.1, where dump would print 1.0 for the first. It would also
      // write nan or inf without an error, which is not JSON, so such values must have passed
      // through number() before.
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
      out += error == std::errc() ? std::string(buffer, end) : "null";
      return;
    }
    default:
      // Strings, whole numbers, booleans and null need no spacing of their own, so the library's
      // form is used, with its escaping.
      out += value.dump();
  }
}

// The members that open the document on its first line, and the lists shown
// one entry a line.
bool on_first_line(const std::string& key) {
  // These have to be the first members of the document: one set later would be joined to the line
  // before it, whatever that holds.
  return key == "schema" || key == "gauge" || key == "size" || key == "tooltip";
}
bool one_entry_a_line(const std::string& key) {
  return key == "elements" || key == "mouse_list" || key == "host_calls" || key == "bitmaps";
}

}  // namespace

std::string probe_text(const Json& document) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : document.items()) {
    // The opening members are joined by a comma and a space, and each other member starts a line
    // indented by one space. Entries of the listed arrays are indented by two, so the output
    // begins like {"schema": 2, "gauge": ... and then breaks before "elements".
    out += first ? "" : on_first_line(key) ? ", " : ",\n ";
    first = false;
    out += Json(key).dump() + ": ";
    if (one_entry_a_line(key) && value.is_array() && !value.empty())
      write_entries(out, value, "\n  ", ",\n  ");
    else
      write_inline(out, value);
  }
  return out + "}\n";
}

}  // namespace host
