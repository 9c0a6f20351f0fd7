// Draws every bitmap of one gauge and writes them, as .bmp files for a look
// and as the source of the module's resource table.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "artwork.h"
#include "bitmap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT_DIR\n";
    return 2;
  }
  const std::string out_dir = argv[1];
  art::Artwork artwork;
  draw_gauge_art(artwork);

  std::set<unsigned> seen;
  std::string table;
  std::string data;
  // A Windows build takes the same bitmaps as real bitmap resources.
  std::string resource_script =
      "// Generated from the gauge's art description; do not edit.\nLANGUAGE 0x09, 0x01  // English (United States), 1033\n";
  for (const art::DrawnBitmap& bitmap : artwork.bitmaps()) {
    if (!seen.insert(bitmap.id).second) {
      std::cerr << argv[0] << ": bitmap " << bitmap.id << " is declared twice\n";
      return 2;
    }
    const auto image = art::reduce_to_palette(art::render_argb(bitmap), bitmap.width, bitmap.height, bitmap.options);
    const auto dib = art::device_independent_bitmap(image);
    const auto file = art::bitmap_file(dib);
    const std::string name = host::bitmap_file_name(bitmap.id);
    std::ofstream(out_dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                                 static_cast<std::streamsize>(file.size()));
    const std::string symbol = "bitmap_" + std::to_string(bitmap.id);
    data += "const unsigned char " + symbol + "[] = {";
    for (std::size_t i = 0; i < dib.size(); ++i) {
      if (i % 24 == 0) data += "\n";
      data += std::to_string(dib[i]) + ",";
    }
    data += "\n};\n";
    resource_script += std::to_string(bitmap.id) + " BITMAP \"" + out_dir + "/" + name + "\"\n";
    table += "    {RESOURCE_TYPE_BITMAP, " + std::to_string(bitmap.id) + ", RESOURCE_LANGUAGE_EN_US, sizeof " + symbol +
             ", " + symbol + "},\n";
  }
  // The font caches are let go, so a leak checker sees only leaks of ours.
  cairo_debug_reset_static_data();
  FcFini();

  std::ofstream source(out_dir + "/resources.cpp");
  source << "// Generated from the gauge's art description; do not edit.\n"
            "#include \"host_panel.h\"\n\nnamespace {\n"
         << data << "const GAUGE_RESOURCE resources[] = {\n"
         << table << "    {0, 0, 0, 0, nullptr},\n};\n\n}  // namespace\n\n"
         << "GAUGE_EXPORT const GAUGE_RESOURCE_TABLE GaugeResources;\n"
         << "const GAUGE_RESOURCE_TABLE GaugeResources = {GAUGE_RESOURCE_TABLE_VERSION, resources};\n";
  std::ofstream script(out_dir + "/resources.rc");
  script << resource_script;
  return source && script ? 0 : 1;
}
