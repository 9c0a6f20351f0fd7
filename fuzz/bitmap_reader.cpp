// Any bytes as a bitmap resource: the reader either refuses them with a
// runtime_error or reads a bitmap whose every row lies inside the bytes, and
// the .bmp file made from accepted bytes points at those rows.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::Bitmap bitmap;
  try {
    bitmap = host::decode_dib(data, size);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
    std::abort();
  const auto file = host::bitmap_file({data, size});
  const std::uint32_t pixels_at = file[10] | (file[11] << 8) | (file[12] << 16) | (static_cast<std::uint32_t>(file[13]) << 24);
  const std::size_t row_size = (static_cast<std::size_t>(bitmap.width) + 3u) & ~std::size_t{3};
  if (pixels_at + row_size * static_cast<std::size_t>(bitmap.height) > file.size()) std::abort();
  return 0;
}
