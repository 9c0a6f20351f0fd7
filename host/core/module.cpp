#include "module.h"

#include <filesystem>
#include <set>

#include "loaded_library.h"
#include "platform_library.h"

namespace host {

namespace {

std::string absolute_path(const std::string& path) {
  // A bare name would send the loader searching the system's library path.
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

bool is_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

int icon_images(const ELEMENT_ICON& icon) { return icon.switch_count < 1 ? 1 : icon.switch_count; }

GaugeModule::GaugeModule(const std::string& path, Panel& panel) : path_(path), panel_(panel) {
  if (!is_file(path)) throw HostError("no such module file");
  const std::string absolute = absolute_path(path);
  library_ = platform::load_library(absolute.c_str());
  if (!library_)
    throw HostError("not a gauge module: it cannot be loaded as a library: " + load_failure_reason(absolute));
  try {
    linkage_ = static_cast<GAUGESLINKAGE*>(platform::library_symbol(library_, "Linkage"));
    auto* imports = static_cast<GAUGESIMPORT*>(platform::library_symbol(library_, "ImportTable"));
    if (!linkage_) throw HostError("not a gauge module: it exports no Linkage");
    if (!imports) throw HostError("not a gauge module: it exports no ImportTable");
    if (linkage_->module_id != GAUGE_MODULE_ID) throw HostError("linkage has an unknown module identifier");
    if (linkage_->version != GAUGE_LINK_VERSION) throw HostError("linkage of another version");
    if (imports->panels.fnID != PANELS_IMPORT_ID) throw HostError("import table does not ask for the panel services");
    header_ = linkage_->gauge_header_ptr[0];
    if (!header_) throw HostError("linkage lists no gauge header");
    if (header_->gauge_header_version != GAUGE_HEADER_VERSION) throw HostError("gauge header of another version");
    if (!header_->gauge_name) throw HostError("gauge header has no name");
    frame_state_ = static_cast<const FRAME_STATE*>(platform::library_symbol(library_, GAUGE_FRAME_STATE_SYMBOL));
    read_resources();
    walk_elements();
    walk_mouse_rects();
    check_bitmaps();
    imports->panels.fnptr = panel_.services();
    if (linkage_->module_init) linkage_->module_init();
  } catch (...) {
    platform::release_library(library_);
    throw;
  }
}

GaugeModule::~GaugeModule() {
  if (linkage_ && linkage_->module_deinit) linkage_->module_deinit();
  platform::release_library(library_);
}

void GaugeModule::read_resources() {
  resource_records_ = read_bitmap_resources(library_);
  for (const GAUGE_RESOURCE& record : resource_records_) resources_[record.id] = &record;
}

void GaugeModule::walk_elements() {
  if (!header_->elements_list || !*header_->elements_list) throw HostError("gauge has no root element");
  // Depth first, each element before the ones drawn over it.
  std::vector<ELEMENT_HEADER*> pending{*header_->elements_list};
  std::set<ELEMENT_HEADER*> seen;
  while (!pending.empty()) {
    ELEMENT_HEADER* element = pending.back();
    pending.pop_back();
    if (elements_.size() >= MAX_ELEMENTS || !seen.insert(element).second)
      throw HostError("element chain does not end within " + std::to_string(MAX_ELEMENTS) + " elements");
    if (element->element_type < ELEMENT_TYPE_STATIC_IMAGE || element->element_type > ELEMENT_TYPE_SPRITE)
      throw HostError("element " + std::to_string(elements_.size() + 1) + " is of an unknown kind");
    elements_.push_back(element);
    if (!element->next_element) continue;
    std::vector<ELEMENT_HEADER*> children;
    for (std::size_t i = 0; element->next_element[i]; ++i) {
      if (i >= MAX_ELEMENTS) throw HostError("next-element list does not end");
      children.push_back(element->next_element[i]);
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  if (elements_.front()->element_type != ELEMENT_TYPE_STATIC_IMAGE)
    throw HostError("root element is not a static image");
}

void GaugeModule::walk_mouse_rects() {
  if (!header_->mouse_rect) return;
  for (std::size_t i = 0;; ++i) {
    if (i >= MAX_MOUSE_RECTS) throw HostError("mouse-area list does not end");
    MOUSERECT* rect = &header_->mouse_rect[i];
    if (rect->rect_type == MOUSE_RECT_EOL) {
      mouse_list_end_ = rect;
      break;
    }
    mouse_rects_.push_back(rect);
  }
}

void GaugeModule::check_bitmaps() const {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const ELEMENT_HEADER* element = elements_[i];
    if (element->element_type == ELEMENT_TYPE_STRING) continue;
    std::vector<ID> needed{element->resource_id};
    // A sprite needs its frame image too; an icon's later images are drawn
    // only if present, since some icons declare more than they carry.
    if (element->element_type == ELEMENT_TYPE_SPRITE) needed.push_back(element->resource_id + 1);
    for (ID id : needed) {
      const Bitmap* found = nullptr;
      try {
        found = bitmap(id);
      } catch (const std::exception& e) {
        throw HostError("bitmap resource " + std::to_string(id) + ": " + e.what());
      }
      if (!found)
        throw HostError("element " + std::to_string(i + 1) + " needs bitmap resource " + std::to_string(id) +
                        ", which the module does not carry");
    }
  }
}

const char* GaugeModule::tooltip() const {
  for (const MOUSERECT* rect : mouse_rects_)
    if (rect->rect_type == MOUSE_RECT_TOOLTIP_TEXT) return rect->tooltip_text;
  return nullptr;
}

const Bitmap* GaugeModule::bitmap(ID id) const {
  auto cached = bitmaps_.find(id);
  if (cached != bitmaps_.end()) return cached->second.get();
  auto resource = resources_.find(id);
  if (resource == resources_.end()) return nullptr;
  auto decoded = std::make_unique<Bitmap>(decode_dib(resource->second->data, resource->second->size));
  return bitmaps_.emplace(id, std::move(decoded)).first->second.get();
}

std::map<ID, std::vector<unsigned char>> GaugeModule::bitmap_resources() const {
  std::map<ID, std::vector<unsigned char>> result;
  for (const auto& [id, resource] : resources_)
    result[id] = std::vector<unsigned char>(resource->data, resource->data + resource->size);
  return result;
}

}  // namespace host
