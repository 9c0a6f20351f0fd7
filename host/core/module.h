// A gauge module loaded into our panel: its linkage, its one gauge header,
// its element chain in draw order and the bitmaps it carries.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bitmap.h"
#include "frame_state.h"
#include "host_error.h"
#include "host_panel.h"
#include "library_image.h"
#include "panel.h"

namespace host {

// Element chains longer than this are taken as not ending.
inline constexpr std::size_t MAX_ELEMENTS = 256;
inline constexpr std::size_t MAX_MOUSE_RECTS = 256;
// Bounds on what a module may declare, far beyond any gauge's needs; a
// larger count is taken as a broken module rather than believed.
inline constexpr std::size_t MAX_RESOURCES = 4096;
inline constexpr std::uint32_t MAX_RESOURCE_BYTES = 64u << 20;
inline constexpr std::size_t MAX_TABLE_ENTRIES = 256;
inline constexpr std::size_t MAX_ICON_IMAGES = 64;
inline constexpr std::size_t MAX_GLOBAL_BINDINGS = 4096;
inline constexpr std::size_t LONGEST_TEXT = 4096;

class GaugeModule {
 public:
  // Loads the module at `path`, checks its linkage, header, element chain,
  // mouse-area list and the bitmaps its elements need, and writes the
  // panel's service table into its import table.
  GaugeModule(const std::string& path, Panel& panel);
  ~GaugeModule();
  GaugeModule(const GaugeModule&) = delete;
  GaugeModule& operator=(const GaugeModule&) = delete;

  const std::string& path() const { return path_; }
  std::string name() const { return header_->gauge_name; }
  GAUGEHDR& header() { return *header_; }
  const GAUGESLINKAGE& linkage() const { return *linkage_; }

  // Every element, background first, in draw order.
  const std::vector<ELEMENT_HEADER*>& elements() const { return elements_; }

  // The mouse-area list up to (without) its end entry.
  const std::vector<MOUSERECT*>& mouse_rects() const { return mouse_rects_; }
  // The end entry of the mouse-area list, or null when the gauge has no list.
  const MOUSERECT* mouse_list_end() const { return mouse_list_end_; }
  // The tooltip text, or null when the gauge has none.
  const char* tooltip() const;

  // The bitmap resource with this identifier, or null when the module has
  // none; read at first use and kept.
  const Bitmap* bitmap(ID id) const;
  // The same read anew at each call and not kept, as the renderer reads
  // them: it keeps only what it makes of them.
  std::optional<Bitmap> read_bitmap(ID id) const;
  // Its size from its header alone, without reading its pixels; 0 by 0 when
  // the module has none. Throws what reading it would.
  BitmapSize bitmap_size(ID id) const;
  bool has_bitmap(ID id) const { return resources_.count(id) != 0; }
  // Every bitmap resource the module carries, by identifier.
  const std::map<ID, const GAUGE_RESOURCE*>& bitmap_resource_records() const { return resources_; }
  // The identifiers and raw bytes of every bitmap the module carries.
  std::map<ID, std::vector<unsigned char>> bitmap_resources() const;

  // The frame's bookkeeping inside the module, when it exports it.
  const FRAME_STATE* frame_state() const { return frame_state_; }
  // The frame's global bindings; throws HostError when they lie outside the module.
  std::span<const MODULE_VAR> global_bindings() const;

  // Where the module lies in memory, to check what it points to.
  const LibraryImage& image() const { return image_; }

  Panel& panel() { return panel_; }

 private:
  void read_resources();
  void walk_elements();
  void walk_mouse_rects();
  void check_element(std::size_t index, const ELEMENT_HEADER* element) const;
  void check_bitmaps() const;

  std::string path_;
  Panel& panel_;
  void* library_ = nullptr;
  LibraryImage image_;
  GAUGESLINKAGE* linkage_ = nullptr;
  GAUGEHDR* header_ = nullptr;
  const FRAME_STATE* frame_state_ = nullptr;
  std::vector<ELEMENT_HEADER*> elements_;
  std::vector<MOUSERECT*> mouse_rects_;
  const MOUSERECT* mouse_list_end_ = nullptr;
  std::vector<GAUGE_RESOURCE> resource_records_;
  std::map<ID, const GAUGE_RESOURCE*> resources_;
  mutable std::map<ID, std::unique_ptr<Bitmap>> bitmaps_;
};

// Number of images an icon element shows.
int icon_images(const ELEMENT_ICON& icon);

}  // namespace host
