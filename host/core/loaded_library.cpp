#include "loaded_library.h"

#include "host_error.h"
#include "module.h"

#include <cctype>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

#if defined(_WIN32)

namespace {

BOOL CALLBACK take_language(HMODULE library, LPCSTR type, LPCSTR name, WORD language, LONG_PTR context) {
  auto& records = *reinterpret_cast<std::vector<GAUGE_RESOURCE>*>(context);
  HRSRC found = FindResourceExA(library, type, name, language);
  HGLOBAL loaded = found ? LoadResource(library, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data)
    records.push_back({RESOURCE_TYPE_BITMAP, static_cast<UINT32>(reinterpret_cast<ULONG_PTR>(name)), language,
                       static_cast<UINT32>(SizeofResource(library, found)), static_cast<const unsigned char*>(data)});
  return TRUE;
}

// Bitmaps named by text rather than by a number are none an element can name.
BOOL CALLBACK take_name(HMODULE library, LPCSTR type, LPSTR name, LONG_PTR context) {
  if (IS_INTRESOURCE(name)) EnumResourceLanguagesA(library, type, name, take_language, context);
  return TRUE;
}

}  // namespace

std::vector<GAUGE_RESOURCE> read_bitmap_resources(platform::Library library, const LibraryImage&) {
  std::vector<GAUGE_RESOURCE> records;
  // A module without bitmaps makes the search fail; it then finds nothing.
  EnumResourceNamesA(static_cast<HMODULE>(library), MAKEINTRESOURCEA(RESOURCE_TYPE_BITMAP), take_name,
                     reinterpret_cast<LONG_PTR>(&records));
  return records;
}

std::string load_failure_reason(const std::string&) {
  const DWORD code = GetLastError();
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  std::string reason = text;
  // The system's texts leave a place for the file's name.
  if (const auto place = reason.find("%1"); place != std::string::npos) reason.replace(place, 2, "the file");
  while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) reason.pop_back();
  return (reason.empty() ? "" : reason + " ") + "(error " + std::to_string(code) + ")";
}

#else

std::vector<GAUGE_RESOURCE> read_bitmap_resources(platform::Library library, const LibraryImage& image) {
  std::vector<GAUGE_RESOURCE> records;
  auto* exported =
      static_cast<const GAUGE_RESOURCE_TABLE*>(platform::library_symbol(library, GAUGE_RESOURCE_TABLE_SYMBOL));
  if (!exported) return records;
  if (!image.holds_records(exported)) throw HostError("resource table lies outside the module");
  if (exported->version != GAUGE_RESOURCE_TABLE_VERSION)
    throw HostError("resource table of version " + std::to_string(exported->version) + ", not " +
                    std::to_string(GAUGE_RESOURCE_TABLE_VERSION) + ": the module was built against another host");
  const GAUGE_RESOURCE* table = exported->resources;
  if (!table) return records;
  // The table ends at a record without data.
  for (std::size_t i = 0;; ++i) {
    if (i >= MAX_RESOURCES)
      throw HostError("resource table does not end within " + std::to_string(MAX_RESOURCES) + " entries");
    if (!image.holds_records(&table[i])) throw HostError("resource table runs past the end of the module");
    if (!table[i].data) break;
    if (table[i].type == RESOURCE_TYPE_BITMAP) records.push_back(table[i]);
  }
  return records;
}

std::string load_failure_reason(const std::string& path) {
  const char* said = dlerror();
  std::string reason = said ? said : "no reason given";
  // The loader names the file first; the caller's line names it already.
  const std::string named = path + ": ";
  if (reason.starts_with(named)) reason.erase(0, named.size());
  return reason;
}

#endif

}  // namespace host
