// Rows laid over a frame several pixels at a time give what laying each
// pixel alone gives, through a coverage mask or without, over the frame's
// own pixels or another image's.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compose.h"

using namespace host::compose;

namespace {

// Premultiplied pixels in runs of one kind, as sampled bitmaps come: clear,
// opaque, or partly transparent.
std::vector<std::uint32_t> pixels_in_runs(std::mt19937& random, int count) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
  int kind = 0;
  for (std::uint32_t& p : pixels) {
    if (random() % 6 == 0) kind = static_cast<int>(random() % 3);
    const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
    auto channel = [&] { return alpha == 0 ? 0u : static_cast<std::uint32_t>(random() % (alpha + 1)); };
    p = alpha << 24 | channel() << 16 | channel() << 8 | channel();
  }
  return pixels;
}

}  // namespace

TEST(Compose, RowsLaidTogetherMatchPixelsLaidOneByOne) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    const int count = static_cast<int>(random() % 70);
    const std::vector<std::uint32_t> source = pixels_in_runs(random, count), below = pixels_in_runs(random, count);
    std::vector<unsigned char> mask(static_cast<std::size_t>(count));
    int kind = 0;
    for (unsigned char& m : mask) {
      if (random() % 5 == 0) kind = static_cast<int>(random() % 3);
      m = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<unsigned char>(random());
    }
    // Pixels past the row's end, which nothing may write.
    auto and_past = [](std::vector<std::uint32_t> pixels) {
      pixels.insert(pixels.end(), 8, 0x12345678u);
      return pixels;
    };
    std::vector<std::uint32_t> plain = and_past(below), masked = and_past(below), plain_alone = and_past(below),
                               masked_alone = and_past(below);
    over_row(plain.data(), source.data(), count);
    over_row_masked(masked.data(), source.data(), mask.data(), count);
    for (std::size_t i = 0; i < source.size(); ++i) {
      plain_alone[i] = over(source[i], below[i]);
      if (mask[i]) masked_alone[i] = over(mask[i] == 0xFF ? source[i] : multiply(source[i], mask[i]), below[i]);
    }
    ASSERT_EQ(plain, plain_alone) << "round " << round;
    ASSERT_EQ(masked, masked_alone) << "round " << round;
    // Laid over other pixels, the row's own are only written.
    const std::vector<std::uint32_t> elsewhere = pixels_in_runs(random, count);
    std::vector<std::uint32_t> plain_from = and_past(elsewhere), masked_from = and_past(elsewhere);
    over_row_from(plain_from.data(), source.data(), below.data(), count);
    over_row_masked_from(masked_from.data(), source.data(), mask.data(), below.data(), count);
    ASSERT_EQ(plain_from, plain_alone) << "round " << round;
    ASSERT_EQ(masked_from, masked_alone) << "round " << round;
  }
}
