// The turned-bitmap sampler's row loops, several samples at a time, give
// what sampling each pixel alone gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sampler.h"

using namespace host::sampling;

TEST(Sampler, RowsSampledTogetherMatchSamplesOneByOne) {
  constexpr int WIDTH = 37, HEIGHT = 23;
  std::mt19937 random(12);
  std::vector<std::uint32_t> pixels(WIDTH * HEIGHT);
  for (std::uint32_t& p : pixels) {
    const std::uint32_t alpha = random() % 3 == 0 ? 0 : 255;  // premultiplied: transparent is all zero
    p = alpha == 0 ? 0 : 0xFF000000u | (random() & 0xFFFFFF);
  }
  const Pixels src{reinterpret_cast<const unsigned char*>(pixels.data()), WIDTH, HEIGHT, 4 * WIDTH};
  std::uniform_int_distribution<Fixed> position(-3 << 16, (WIDTH + 3) << 16), step(-90000, 90000);
  for (int row = 0; row < 400; ++row) {
    const Fixed u = position(random), v = position(random) * HEIGHT / WIDTH, du = step(random), dv = step(random);
    const int count = 1 + static_cast<int>(random() % 60);
    std::vector<std::uint32_t> together(count), alone(count);
    sample_row_bilinear(src, u, v, du, dv, together.data(), count);
    for (int i = 0; i < count; ++i) alone[i] = sample_bilinear(src, u + i * du, v + i * dv);
    ASSERT_EQ(together, alone) << "row from " << u << "," << v << " by " << du << "," << dv;
  }
}
