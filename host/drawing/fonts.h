// The faces a gauge's strings are drawn in: the face it names where the
// system has it, else a substitute drawn alike, sized for the text box.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "host_panel.h"

namespace host {

// The face fontconfig is asked for when a gauge names `face`: the gauge's own
// face where installed, else a substitute drawn alike.
std::string font_family_for(const std::string& face);

// Lets go of the font caches cairo and fontconfig keep for the process, so a
// leak checker sees only leaks of ours. Only with no image, renderer or other
// drawing object left, just before exit.
void release_font_caches();

// Releases the font caches when it goes: declared first in a command, so
// that it goes last, after every drawing object.
struct FontCachesReleasedAtEnd {
  ~FontCachesReleasedAtEnd() { release_font_caches(); }
};

// Faces and sized fonts, matched at first use and kept for the cache's life.
class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The string's face and weight at its font size 0: the glyph cell fills
  // the text box's height. Throws HostError when no font can stand in.
  cairo_scaled_font_t* scaled_font(const ELEMENT_STRING& text);

 private:
  cairo_font_face_t* font_face(const std::string& face, int weight);

  std::map<std::pair<std::string, int>, cairo_font_face_t*> faces_;
  std::map<std::tuple<std::string, int, int>, cairo_scaled_font_t*> scaled_fonts_;
};

}  // namespace host
