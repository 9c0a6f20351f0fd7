// The panel's text is single-byte (each byte one character of the Western
// code page's first 256); drawing and documents want UTF-8.
#pragma once

#include <string>

namespace host {

// Sets `out` to `text` in UTF-8, reusing out's storage.
inline void panel_text_as_utf8(std::string& out, const std::string& text) {
  out.clear();
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

inline std::string panel_text_as_utf8(const std::string& text) {
  std::string out;
  panel_text_as_utf8(out, text);
  return out;
}

}  // namespace host
