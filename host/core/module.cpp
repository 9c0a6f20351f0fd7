/*
 * Loads a gauge module and checks the records, lists and pointers it exports against its own
 * mapped image before running its code. The constructor examines the file, tries the load in a
 * child process and loads the library; then it checks the exported tables, resources, elements,
 * mouse areas and bitmaps, and last connects the panel services and calls module_init. A failed
 * check throws a HostError, and the constructor releases the library on the way out. The lists
 * gathered point into the library's memory, so they hold only while it stays loaded. Bitmaps are
 * decoded on first request and then cached.
 */
#include "module.h"

#include <filesystem>
#include <set>

#include "element_slots.h"
#include "library_image.h"
#include "loaded_library.h"
#include "platform_library.h"

namespace host {

namespace {

std::string absolute_path(const std::string& path) {
  // A bare name would send the loader searching the system's library path.
  std::error_code error;
  // The error_code form does not throw; on failure the path is returned as it came.
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// A path that cannot be examined counts as no file. Links are followed, so a link to a regular
// file passes.
bool is_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// A count of zero or less still means the one image at the element's own resource number: 0 gives
// 1, and 3 gives 3.
int icon_images(const ELEMENT_ICON& icon) { return icon.switch_count < 1 ? 1 : icon.switch_count; }

namespace {

std::string element_name(std::size_t index, const ELEMENT_HEADER* element) {
  // Indexed by the element type, so the order must match that of the types, and the type must have
  // been range-checked first, as walk_elements does.
  static const char* const KINDS[] = {"static image", "needle", "string", "slider", "icon", "sprite"};
  return "element " + std::to_string(index + 1) + " (" + KINDS[element->element_type] + ")";
}

// Each kind's record size, for checking that the whole record lies in the module.
std::size_t record_size(ElementType type) {
  switch (type) {
    case ELEMENT_TYPE_STATIC_IMAGE: return sizeof(ELEMENT_STATIC_IMAGE);
    case ELEMENT_TYPE_NEEDLE: return sizeof(ELEMENT_NEEDLE);
    case ELEMENT_TYPE_STRING: return sizeof(ELEMENT_STRING);
    case ELEMENT_TYPE_SLIDER: return sizeof(ELEMENT_SLIDER);
    case ELEMENT_TYPE_ICON: return sizeof(ELEMENT_ICON);
    case ELEMENT_TYPE_SPRITE: return sizeof(ELEMENT_SPRITE);
  }
  // Reached only for a type outside those listed.
  return sizeof(ELEMENT_HEADER);
}

}  // namespace

GaugeModule::GaugeModule(const std::string& path, Panel& panel) : path_(path), panel_(panel) {
  if (!is_file(path)) throw HostError("no such module file");
  check_library_file(path);
  // The trial and the real load get the same absolute path, so both take the same file.
  const std::string absolute = absolute_path(path);
  // A module the loader cannot take may crash it: tried in a child first.
  if (const std::string problem = trial_load_problem(absolute); !problem.empty())
    throw HostError("not a gauge module: " + problem);
  library_ = platform::load_library(absolute.c_str());
  // load_failure_reason reads the loader's last error, so nothing that could change that error may
  // come between the load and this call.
  if (!library_)
    throw HostError("not a gauge module: it cannot be loaded as a library: " + load_failure_reason(absolute));
  // The destructor does not run for an object whose constructor throws, so from here on the catch
  // block has to release the library.
  try {
    // Comes first because the checks below measure addresses against this image. In each of them a
    // record is shown to lie inside before its fields are read.
    image_ = LibraryImage(library_);
    linkage_ = static_cast<GAUGESLINKAGE*>(platform::library_symbol(library_, "Linkage"));
    auto* imports = static_cast<GAUGESIMPORT*>(platform::library_symbol(library_, "ImportTable"));
    if (!linkage_) throw HostError("not a gauge module: it exports no Linkage");
    if (!imports) throw HostError("not a gauge module: it exports no ImportTable");
    if (!image_.holds_records(linkage_)) throw HostError("Linkage lies outside the module");
    if (!image_.holds_records(imports)) throw HostError("ImportTable lies outside the module");
    if (linkage_->module_id != GAUGE_MODULE_ID) throw HostError("linkage has an unknown module identifier");
    if (linkage_->version != GAUGE_LINK_VERSION) throw HostError("linkage of another version");
    if (imports->panels.fnID != PANELS_IMPORT_ID) throw HostError("import table does not ask for the panel services");
    // Both functions are optional: a null one passes here and is not called later.
    if ((linkage_->module_init && !image_.holds_code(reinterpret_cast<const void*>(linkage_->module_init))) ||
        (linkage_->module_deinit && !image_.holds_code(reinterpret_cast<const void*>(linkage_->module_deinit))))
      throw HostError("linkage names a module init or deinit outside the module");
    header_ = linkage_->gauge_header_ptr[0];
    if (!header_) throw HostError("linkage lists no gauge header");
    if (!image_.holds_records(header_)) throw HostError("gauge header lies outside the module");
    if (header_->gauge_header_version != GAUGE_HEADER_VERSION) throw HostError("gauge header of another version");
    if (!header_->gauge_name) throw HostError("gauge header has no name");
    if (!image_.holds_text(header_->gauge_name, LONGEST_TEXT))
      throw HostError("gauge name does not end within the module");
    if (header_->gauge_callback && !image_.holds_code(reinterpret_cast<const void*>(header_->gauge_callback)))
      throw HostError("gauge callback lies outside the module");
    // The frame state is optional too; without it global_bindings returns an empty list.
    frame_state_ = static_cast<const FRAME_STATE*>(platform::library_symbol(library_, GAUGE_FRAME_STATE_SYMBOL));
    if (frame_state_ && !image_.holds_records(frame_state_)) throw HostError("frame state lies outside the module");
    if (frame_state_ && frame_state_->version != FRAME_STATE_VERSION)
      throw HostError("frame state of version " + std::to_string(frame_state_->version) + ", not " +
                      std::to_string(FRAME_STATE_VERSION) + ": the module was built with another frame");
    // check_bitmaps comes after the two steps it draws on: the resources are its index and the
    // elements say which numbers they need.
    read_resources();
    walk_elements();
    walk_mouse_rects();
    check_bitmaps();
    // The checks are done, and now the module is written to and run. The services and the image
    // are in place before module_init, which may already call the host.
    imports->panels.fnptr = panel_.services();
    panel_.add_module_image(&image_);
    if (linkage_->module_init) linkage_->module_init();
  } catch (...) {
    // Also runs for a failure that came before the image was added to the panel.
    panel_.remove_module_image(&image_);
    platform::release_library(library_);
    throw;
  }
}

GaugeModule::~GaugeModule() {
  // Runs first, while the module's code is still mapped and the panel still knows its image.
  if (linkage_ && linkage_->module_deinit) linkage_->module_deinit();
  panel_.remove_module_image(&image_);
  platform::release_library(library_);
}

void GaugeModule::read_resources() {
  resource_records_ = read_bitmap_resources(library_, image_);
  for (const GAUGE_RESOURCE& resource : resource_records_) {
    // Tested before the record is indexed, so that later reads can take data and size as they
    // stand.
    if (resource.size > MAX_RESOURCE_BYTES || !image_.holds(resource.data, resource.size))
      throw HostError("bitmap resource " + std::to_string(resource.id) + ": its stated size of " +
                      std::to_string(resource.size) + " bytes runs past the module");
    // Points into resource_records_, which must not change afterwards or these pointers would
    // dangle. When a number occurs more than once, as with several languages, the last record
    // wins.
    resources_[resource.id] = &resource;
  }
}

void GaugeModule::walk_elements() {
  // Three steps: the list pointer is there, the slot it points to lies in the module, and that
  // slot names an element. The root is the first slot alone.
  if (!header_->elements_list || !image_.holds_records(header_->elements_list) || !*header_->elements_list)
    throw HostError("gauge has no root element");
  // Depth first, each element before the ones drawn over it.
  std::vector<ELEMENT_HEADER*> pending{*header_->elements_list};
  std::set<ELEMENT_HEADER*> seen;
  while (!pending.empty()) {
    ELEMENT_HEADER* element = pending.back();
    pending.pop_back();
    // An element met twice is refused, whether through a loop or through two parents, so the walk
    // always ends and elements_ holds no duplicates.
    if (elements_.size() >= MAX_ELEMENTS || !seen.insert(element).second)
      throw HostError("element chain does not end within " + std::to_string(MAX_ELEMENTS) + " elements");
    const std::string number = "element " + std::to_string(elements_.size() + 1);
    // The header alone is tested first, since the type read from it decides how long the whole
    // record must be.
    if (!image_.holds_records(element)) throw HostError(number + " lies outside the module");
    if (element->element_type < ELEMENT_TYPE_STATIC_IMAGE || element->element_type > ELEMENT_TYPE_SPRITE)
      throw HostError(number + " is of an unknown kind");
    if (!image_.holds(element, record_size(element->element_type)))
      throw HostError(element_name(elements_.size(), element) + " runs past the end of the module");
    check_element(elements_.size(), element);
    elements_.push_back(element);
    if (!element->next_element) continue;
    std::vector<ELEMENT_HEADER*> children;
    // The list ends at a null pointer. Each slot is shown to lie in the module before it is read.
    for (std::size_t i = 0;; ++i) {
      if (i >= MAX_ELEMENTS) throw HostError("next-element list does not end");
      if (!image_.holds_records(&element->next_element[i]))
        throw HostError("next-element list of " + number + " lies outside the module");
      if (!element->next_element[i]) break;
      children.push_back(element->next_element[i]);
    }
    // Pushed in reverse because the next element is taken from the back. With root R naming A and
    // B, and A naming C, the order becomes R, A, C, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  // The front exists: the root has been through the loop at least once by now.
  if (elements_.front()->element_type != ELEMENT_TYPE_STATIC_IMAGE)
    throw HostError("root element is not a static image");
}

// Every callback, table and text an element names lies inside the module, and
// its counts within what the host draws.
void GaugeModule::check_element(std::size_t index, const ELEMENT_HEADER* element) const {
  // Throws, so the code after a call to it runs only when the test before it passed.
  const auto fail = [&](const std::string& problem) { throw HostError(element_name(index, element) + ": " + problem); };
  const auto check_callback = [&](const void* callback) {
    if (callback && !image_.holds_code(callback)) fail("its callback lies outside the module");
  };
  const ElementSlots slots(element);
  // A null callback passes; check_callback looks only at those that are set.
  for (const ElementSlot& slot : slots) check_callback(slot.callback.address());
  check_callback(slots.text().address());
  switch (element->element_type) {
    case ELEMENT_TYPE_STATIC_IMAGE:
    case ELEMENT_TYPE_SLIDER:
    case ELEMENT_TYPE_SPRITE: break;
    case ELEMENT_TYPE_NEEDLE: {
      const auto* needle = reinterpret_cast<const ELEMENT_NEEDLE*>(element);
      // A negative count has to go before the cast to size_t below, which would turn -1 into a
      // huge number.
      if (needle->nonlinearity_count < 0 || needle->nonlinearity_count > static_cast<SINT32>(MAX_TABLE_ENTRIES))
        fail("calibration table of " + std::to_string(needle->nonlinearity_count) + " entries, not 0 to " +
             std::to_string(MAX_TABLE_ENTRIES));
      if (needle->nonlinearity &&
          !image_.holds_records(needle->nonlinearity, static_cast<std::size_t>(needle->nonlinearity_count)))
        fail("its calibration table of " + std::to_string(needle->nonlinearity_count) +
             " entries runs past the module");
      break;
    }
    case ELEMENT_TYPE_STRING: {
      const auto* text = reinterpret_cast<const ELEMENT_STRING*>(element);
      if (text->font_name && !image_.holds_text(text->font_name, LONGEST_TEXT))
        fail("its font name does not end within the module");
      break;
    }
    case ELEMENT_TYPE_ICON: {
      const auto* icon = reinterpret_cast<const ELEMENT_ICON*>(element);
      // There is no lower limit, since icon_images takes a count below 1 as one image.
      if (icon->switch_count > static_cast<SINT32>(MAX_ICON_IMAGES))
        fail(std::to_string(icon->switch_count) + " images, more than " + std::to_string(MAX_ICON_IMAGES));
      break;
    }
  }
}

void GaugeModule::walk_mouse_rects() {
  // A gauge without mouse areas is accepted and leaves mouse_rects_ empty.
  if (!header_->mouse_rect) return;
  for (std::size_t i = 0;; ++i) {
    if (i >= MAX_MOUSE_RECTS) throw HostError("mouse-area list does not end");
    MOUSERECT* rect = &header_->mouse_rect[i];
    const std::string entry = "mouse-area entry " + std::to_string(i + 1);
    if (!image_.holds_records(rect)) throw HostError("mouse-area list runs past the end of the module");
    // The entry's type decides which pointer is checked: the text for a tooltip entry, the
    // callback for the others. Either may be null.
    if (rect->rect_type == MOUSE_RECT_TOOLTIP_TEXT) {
      if (rect->tooltip_text && !image_.holds_text(rect->tooltip_text, LONGEST_TEXT))
        throw HostError(entry + ": its tooltip does not end within the module");
    } else if (rect->mouse_function && !image_.holds_code(reinterpret_cast<const void*>(rect->mouse_function))) {
      throw HostError(entry + ": its callback lies outside the module");
    }
    // The end entry is kept apart in mouse_list_end_, not in mouse_rects_. A parent, one area, an
    // end-of-parent and this end leave three entries in the list; a list holding just the end is
    // refused, as nothing starts it.
    if (rect->rect_type == MOUSE_RECT_EOL) {
      // Without its end of parent the list's areas belong to no parent, and
      // the entries after it would be read as more areas.
      if (mouse_rects_.empty() || mouse_rects_.front()->rect_type != MOUSE_RECT_PARENT)
        throw HostError("mouse-area list does not start with its parent entry");
      if (mouse_rects_.back()->rect_type != MOUSE_RECT_END_PARENT)
        throw HostError("mouse-area list ends at entry " + std::to_string(i + 1) + " without its end-of-parent entry");
      mouse_list_end_ = rect;
      break;
    }
    mouse_rects_.push_back(rect);
  }
}

void GaugeModule::check_bitmaps() const {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const ELEMENT_HEADER* element = elements_[i];
    // Strings are passed over: their resource number is not looked up.
    if (element->element_type == ELEMENT_TYPE_STRING) continue;
    std::vector<ID> needed{element->resource_id};
    // A sprite needs its frame image too. An icon's later images are drawn
    // only if present, since some icons declare more than they carry; those
    // present are checked now, so that a bad one shows at load.
    std::vector<ID> optional;
    // A sprite with resource 200 needs 200 and 201. An icon with resource 100 and a count of 3
    // needs 100, while 101 and 102 are looked at if present.
    if (element->element_type == ELEMENT_TYPE_SPRITE) needed.push_back(element->resource_id + 1);
    if (element->element_type == ELEMENT_TYPE_ICON) {
      const int images = icon_images(*reinterpret_cast<const ELEMENT_ICON*>(element));
      for (int image = 1; image < images; ++image) optional.push_back(element->resource_id + static_cast<ID>(image));
    }
    // Read from its header alone: the pixels are decoded when first drawn.
    const auto read = [&](ID id) {
      if (!has_bitmap(id)) return false;
      try {
        // Called for the exception it may throw; the size itself is not used.
        bitmap_size(id);
      } catch (const std::exception& e) {
        throw HostError(element_name(i, element) + ": bitmap resource " + std::to_string(id) + ": " + failure_text(e));
      }
      return true;
    };
    for (ID id : needed)
      if (!read(id))
        throw HostError("element " + std::to_string(i + 1) + " needs bitmap resource " + std::to_string(id) +
                        ", which the module does not carry");
    for (ID id : optional) read(id);
  }
}

std::span<const MODULE_VAR> GaugeModule::global_bindings() const {
  // Missing frame state or a null table means no bindings, not an error.
  if (!frame_state_ || !frame_state_->globals) return {};
  // The constructor checked the frame state record but not the table it names, so that is done
  // here on each call, before a span over it is handed out.
  if (frame_state_->global_count > MAX_GLOBAL_BINDINGS ||
      !image_.holds_records(frame_state_->globals, frame_state_->global_count))
    throw HostError("the frame's " + std::to_string(frame_state_->global_count) +
                    " global bindings run past the module");
  return {frame_state_->globals, frame_state_->global_count};
}

const char* GaugeModule::tooltip() const {
  // The first tooltip entry decides, even if its text is null; later ones are not looked at.
  for (const MOUSERECT* rect : mouse_rects_)
    if (rect->rect_type == MOUSE_RECT_TOOLTIP_TEXT) return rect->tooltip_text;
  return nullptr;
}

// Decodes on first request and keeps the result. The cache holds each bitmap through its own
// pointer, so a returned address stays good when more are added. A number the module lacks gives
// null and is not cached.
const Bitmap* GaugeModule::bitmap(ID id) const {
  auto cached = bitmaps_.find(id);
  if (cached != bitmaps_.end()) return cached->second.get();
  std::optional<Bitmap> read = read_bitmap(id);
  if (!read) return nullptr;
  return bitmaps_.emplace(id, std::make_unique<Bitmap>(std::move(*read))).first->second.get();
}

std::optional<Bitmap> GaugeModule::read_bitmap(ID id) const {
  auto resource = resources_.find(id);
  if (resource == resources_.end()) return std::nullopt;
  return decode_dib(resource->second->data, resource->second->size);
}

BitmapSize GaugeModule::bitmap_size(ID id) const {
  // A bitmap already decoded answers from the cache; otherwise the header alone is read. An
  // unknown number gives a default BitmapSize, so callers that must tell the two apart ask
  // has_bitmap first, as check_bitmaps does.
  if (auto cached = bitmaps_.find(id); cached != bitmaps_.end()) return {cached->second->width, cached->second->height};
  auto resource = resources_.find(id);
  if (resource == resources_.end()) return {};
  return dib_size(resource->second->data, resource->second->size);
}

// Copies the bytes, so the result stays usable after the library is released. It holds one entry
// for each number, the record read_resources kept.
std::map<ID, std::vector<unsigned char>> GaugeModule::bitmap_resources() const {
  std::map<ID, std::vector<unsigned char>> result;
  for (const auto& [id, resource] : resources_)
    result[id] = std::vector<unsigned char>(resource->data, resource->data + resource->size);
  return result;
}

}  // namespace host
