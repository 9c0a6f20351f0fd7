// The panel's text is single-byte, in the Western Windows code page (1252),
// as the simulator draws it; drawing and documents want UTF-8. Both convert
// through this one function, so that what is drawn and what a document says
// agree, and every document is valid UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The characters of bytes 0x80 to 0x9F, where the code page differs from
// Latin-1; its five unassigned bytes keep their control characters, as
// Windows converts them.
inline constexpr std::uint16_t CODE_PAGE_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Sets `out` to `text` in UTF-8, reusing out's storage.
inline void panel_text_as_utf8(std::string& out, const std::string& text) {
  out.clear();
  for (unsigned char c : text) {
    const unsigned code = c >= 0x80 && c < 0xA0 ? CODE_PAGE_1252_HIGH[c - 0x80] : c;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
}

inline std::string panel_text_as_utf8(const std::string& text) {
  std::string out;
  panel_text_as_utf8(out, text);
  return out;
}

}  // namespace host
