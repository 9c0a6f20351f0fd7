// The turned-bitmap sampler's row loops, several samples at a time, give
// what sampling each pixel alone gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <cstdint>
#include <random>
#include <vector>

#include "bitmap_shape.h"
#include "row_limits.h"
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
  const Pixels plain{reinterpret_cast<const unsigned char*>(pixels.data()), WIDTH, HEIGHT, 4 * WIDTH};
  // With the eight-at-a-time sampler picked once for the bitmap, as for the
  // rows of a turned one, rows inside it end to end are taken in one call.
  Pixels picked = plain;
  picked.wide = wide_sampler_for(picked);
  std::uniform_int_distribution<Fixed> position(-3 << 16, (WIDTH + 3) << 16), step(-90000, 90000);
  for (int row = 0; row < 800; ++row) {
    const Pixels& src = row % 2 == 0 ? plain : picked;
    const Fixed u = position(random), v = position(random) * HEIGHT / WIDTH, du = step(random), dv = step(random);
    const int count = 1 + static_cast<int>(random() % 60);
    std::vector<std::uint32_t> together(count), alone(count);
    sample_row_bilinear(src, u, v, du, dv, together.data(), count);
    for (int i = 0; i < count; ++i) alone[i] = sample_bilinear(src, u + i * du, v + i * dv);
    ASSERT_EQ(together, alone) << "row from " << u << "," << v << " by " << du << "," << dv;
    // With room past the row's end, what is written there does not touch the row.
    std::vector<std::uint32_t> roomy(count + 8, 0xDEADBEEF);
    sample_row_bilinear(src, u, v, du, dv, roomy.data(), count, 8);
    ASSERT_EQ(std::vector<std::uint32_t>(roomy.begin(), roomy.begin() + count), alone)
        << "row from " << u << "," << v << " by " << du << "," << dv << " with room past its end";
  }
}

// A bitmap whose rows are 32 KiB or more apart, too far for the eight-at-a-
// time samplers' offsets, is sampled as rightly by the others.
TEST(Sampler, RowsOfAVeryWideBitmapMatchSamplesOneByOne) {
  constexpr int WIDTH = 8200, HEIGHT = 4;
  std::mt19937 random(8);
  std::vector<std::uint32_t> pixels(WIDTH * HEIGHT);
  for (std::uint32_t& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFF);
  const Pixels src{reinterpret_cast<const unsigned char*>(pixels.data()), WIDTH, HEIGHT, 4 * WIDTH};
  const Fixed u = (WIDTH - 100) << 16, v = (1 << 16) + 12345, du = 70000, dv = 9000;
  constexpr int COUNT = 40;
  std::vector<std::uint32_t> together(COUNT), alone(COUNT);
  sample_row_bilinear(src, u, v, du, dv, together.data(), COUNT);
  for (int i = 0; i < COUNT; ++i) alone[i] = sample_bilinear(src, u + i * du, v + i * dv);
  EXPECT_EQ(together, alone);
}

// Rows at the turns and sizes needles and cards are drawn at, each crossing
// the whole bitmap so that samples at its edges and corners are among them,
// in every partly transparent shade: the rows sampled eight, two and one at
// a time give each sample's own value, read from the bitmap's rows as they
// are or laid out in pairs.
TEST(Sampler, TurnedAndScaledRowsAcrossTheBitmapMatchSamplesOneByOne) {
  constexpr int WIDTH = 41, HEIGHT = 29;
  std::mt19937 random(5);
  std::vector<std::uint32_t> pixels(WIDTH * HEIGHT);
  for (std::uint32_t& p : pixels) {
    const std::uint32_t alpha = random() & 0xFF;
    auto channel = [&] { return alpha == 0 ? 0u : static_cast<std::uint32_t>(random() % (alpha + 1)); };
    p = alpha << 24 | channel() << 16 | channel() << 8 | channel();
  }
  const std::vector<std::uint32_t> pairs = pair_rows(pixels.data(), WIDTH, HEIGHT);
  const Pixels plain{reinterpret_cast<const unsigned char*>(pixels.data()), WIDTH, HEIGHT, 4 * WIDTH};
  Pixels paired = plain;
  paired.pairs = reinterpret_cast<const unsigned char*>(pairs.data()), paired.pairs_stride = 8 * WIDTH;
  Pixels paired_picked = paired;
  paired_picked.wide = wide_sampler_for(paired_picked);
  const double degrees[] = {0, 0.01, 45, 89.99, 90, 90.01, 179.99, 180, 270, 333};
  const double scales[] = {1, 2, 0.5, 0.37};
  for (const Pixels& src : {plain, paired, paired_picked}) {
    for (double turn : degrees)
      for (double scale : scales) {
        const double angle = turn * 3.141592653589793 / 180;
        const Fixed du = static_cast<Fixed>(std::lround(std::cos(angle) / scale * 65536));
        const Fixed dv = static_cast<Fixed>(std::lround(std::sin(angle) / scale * 65536));
        // Rows through points all over the bitmap and a little beyond it.
        for (int across = -2; across <= HEIGHT + 2; ++across) {
          const double cx = WIDTH / 2.0 - across * std::sin(angle), cy = across * std::cos(angle);
          const int count = static_cast<int>(2 * (WIDTH + HEIGHT) * scale);
          const double start = -count / 2.0;
          const Fixed u = static_cast<Fixed>(std::lround((cx + start * std::cos(angle) / scale) * 65536));
          const Fixed v = static_cast<Fixed>(std::lround((cy + start * std::sin(angle) / scale) * 65536));
          std::vector<std::uint32_t> together(count + 8), alone(count);
          sample_row_bilinear(src, u, v, du, dv, together.data(), count, 8);
          together.resize(static_cast<std::size_t>(count));
          for (int i = 0; i < count; ++i) alone[i] = sample_bilinear(src, u + i * du, v + i * dv);
          ASSERT_EQ(together, alone) << turn << " degrees at " << scale << "x, row " << across << (src.pairs ? ", paired" : "")
                                     << (src.wide ? ", picked" : "");
        }
      }
  }
}

// A row's first position, both coordinates at once, rounds as each alone
// does: halves away from naught, held at the limit, not a number to naught.
TEST(Sampler, PositionsMadeFixedInPairsMatchEachMadeAlone) {
  const double unit = 1 / FIXED_ONE, nan = std::nan("");
  std::vector<double> values{0,          0.5 * unit,        -0.5 * unit,  1.5 * unit,  -1.5 * unit,   0.4999 * unit,
                             -0.4999 * unit, 123.456,       -123.456,     FIXED_LIMIT, -FIXED_LIMIT,  FIXED_LIMIT + 1,
                             -1e300,     HUGE_VAL,          -HUGE_VAL,    nan,         29999.99999999, -29999.9999999};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> anywhere(-40000, 40000), near(-2, 2);
  for (int i = 0; i < 2000; ++i) values.push_back(i % 2 ? anywhere(random) : near(random));
  EXPECT_EQ(fixed_of(0.5 * unit), 1);
  EXPECT_EQ(fixed_of(-0.5 * unit), -1);
  EXPECT_EQ(fixed_of(nan), 0);
  EXPECT_EQ(fixed_of(HUGE_VAL), static_cast<Fixed>(FIXED_LIMIT * FIXED_ONE));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double u = values[i], v = values[(i * 7 + 3) % values.size()];
    ASSERT_EQ(fixed_of(u, v), std::make_pair(fixed_of(u), fixed_of(v))) << u << ", " << v;
  }
}

// A turned bitmap's row limits, stepped from row to row, are those worked
// out afresh for each row: for turns of every size, at whole and half pixel
// positions where a limit falls on a whole number, and far outside.
TEST(Sampler, RowLimitsSteppedRowByRowMatchLimitsWorkedOutForEachRow) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586), offset(-300, 300);
  struct Mapping {
    double step, per_row, start;
  };
  // Starts a tenth of a pixel on each row land on whole numbers every tenth
  // row, where a sum of tenths and a product of them round apart.
  std::vector<Mapping> mappings{{1, 0, 0.5},   {1, 0, 0},     {0.5, 0, -3},     {2, 0.25, 10},    {0, 1, 4},
                                {1e-6, 1, 2},  {1, 1e-7, 0.5}, {1, 0.1, -0.05}, {-1, 0.3, 0.15}, {0.5, 0.1, -0.05}};
  for (int i = 0; i < 300; ++i) {
    const double turn = angle(random), scale = std::uniform_real_distribution<double>(0.3, 3)(random);
    mappings.push_back({std::cos(turn) / scale, -std::sin(turn) / scale, offset(random)});
  }
  mappings.push_back({0.7, 0.3, 2e5});
  for (const Mapping& m : mappings) {
    const double lo = -1, hi = 120;
    const int count = 200;
    RowSteps stepped(lo, hi, m.step, m.per_row, count), passing(lo, hi, m.step, m.per_row, count);
    for (int row = 0; row < 400; ++row) {
      const double start = m.start + m.per_row * (row + 0.5);
      const auto exact = steps_within(lo, hi, start, m.step, count);
      ASSERT_EQ(stepped.next(start), exact)
          << "step " << m.step << " per row " << m.per_row << " from " << m.start << ", row " << row;
      // Rows passed over in runs, as those well within the limits are, leave
      // the next rows' limits as they are.
      if (row % 7 < 3) {
        passing.pass();
      } else {
        ASSERT_EQ(passing.next(start), exact)
            << "step " << m.step << " per row " << m.per_row << " from " << m.start << ", row " << row << " after rows passed";
      }
    }
  }
}

// A pointer's parts far apart, a thin line through a hub, and a plain
// square: every sample position that can read a pixel that shows lies in
// exactly one cell, and a scattered bitmap is cut into cells that cover far
// less than its whole box.
TEST(Sampler, CellsHoldEverySampleThatReadsWhatTheBitmapShowsOnce) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::pair<int, int>> shown;  // boxes of shown pixels: x, y, then width, height
    bool cut;
  };
  auto boxes = [](std::initializer_list<int> xywh) {
    std::vector<std::pair<int, int>> out;
    for (auto it = xywh.begin(); it != xywh.end(); it += 4)
      for (int y = it[1]; y < it[1] + it[3]; ++y)
        for (int x = it[0]; x < it[0] + it[2]; ++x) out.emplace_back(x, y);
    return out;
  };
  const Case cases[] = {
      {"tail, head and dots", 120, 102, boxes({0, 50, 24, 4, 104, 46, 15, 11, 61, 16, 5, 5, 61, 30, 5, 5, 61, 70, 5, 5}), true},
      {"line through a hub", 215, 23, boxes({0, 10, 215, 3, 100, 0, 15, 23}), true},
      {"plain square", 30, 30, boxes({2, 2, 26, 26}), false},
      {"one pixel in a corner", 40, 40, boxes({39, 39, 1, 1}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * c.height, 0);
    for (const auto& [x, y] : c.shown) pixels[static_cast<std::size_t>(y) * c.width + x] = 0xFF00FF00u;
    const std::vector<Cell> cells = cells_of(pixels.data(), c.width, c.height, c.width);
    EXPECT_EQ(!cells.empty(), c.cut);
    if (cells.empty()) continue;
    EXPECT_LE(cells.size(), MOST_CELLS);
    auto shows = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < c.width && y < c.height && pixels[static_cast<std::size_t>(y) * c.width + x] != 0;
    };
    long covered = 0;
    for (const Cell& cell : cells) covered += long{cell.x2 - cell.x1} * (cell.y2 - cell.y1);
    EXPECT_LT(2 * covered, long{c.width + 1} * (c.height + 1));
    for (int y = -3; y < c.height + 3; ++y)
      for (int x = -3; x < c.width + 3; ++x) {
        const bool reads = shows(x, y) || shows(x + 1, y) || shows(x, y + 1) || shows(x + 1, y + 1);
        const auto holding = std::count_if(cells.begin(), cells.end(), [&](const Cell& cell) {
          return x >= cell.x1 && x < cell.x2 && y >= cell.y1 && y < cell.y2;
        });
        ASSERT_LE(holding, 1) << "position " << x << "," << y;
        if (reads) {
          ASSERT_EQ(holding, 1) << "position " << x << "," << y;
        }
      }
  }
}

// A card of one grey inside its marks and round them: every pixel a sample
// whose position lies in a ring can read, a pixel and a half about it, is of
// the ring's colour; the card's plain middle is found.
TEST(Sampler, RingsOfOneColourHoldOnlyThatColourWithinReachOfThem) {
  constexpr int SIZE = 121;
  constexpr double CENTRE = SIZE / 2.0;
  constexpr std::uint32_t GREY = 0xFF161616u, WHITE = 0xFFFFFFFFu;
  std::vector<std::uint32_t> pixels(SIZE * SIZE, 0);
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      const double dx = x + 0.5 - CENTRE, dy = y + 0.5 - CENTRE, r = std::hypot(dx, dy);
      const bool mark = r > 42 && r < 50 && static_cast<int>(std::atan2(dy, dx) * 36 / 3.14159 + 72) % 2 == 0;
      if (r < 58) pixels[static_cast<std::size_t>(y) * SIZE + x] = mark ? WHITE : GREY;
    }
  const std::vector<Ring> rings = uniform_rings(pixels.data(), SIZE, SIZE, SIZE, CENTRE, CENTRE);
  ASSERT_FALSE(rings.empty());
  EXPECT_EQ(rings.front().inner, 0);
  EXPECT_GT(rings.front().outer, 38);
  EXPECT_EQ(rings.front().colour, GREY);
  for (const Ring& ring : rings)
    for (int y = -3; y < SIZE + 3; ++y)
      for (int x = -3; x < SIZE + 3; ++x) {
        const double r = std::hypot(x + 0.5 - CENTRE, y + 0.5 - CENTRE);
        if (r < ring.inner - 1.5 || r > ring.outer + 1.5) continue;
        const bool inside = x >= 0 && y >= 0 && x < SIZE && y < SIZE;
        ASSERT_EQ(inside ? pixels[static_cast<std::size_t>(y) * SIZE + x] : 0u, ring.colour) << x << "," << y;
      }
}

TEST(Sampler, FillsCoverTheirStretchAndNothingPastIt) {
  constexpr std::uint32_t COLOUR = 0xFF161616u, UNTOUCHED = 0x12345678u;
  for (int count = 0; count <= 21; ++count) {
    std::vector<std::uint32_t> row(32, UNTOUCHED);
    fill_samples(row.data() + 3, count, COLOUR);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(row[i], i >= 3 && i < 3 + count ? COLOUR : UNTOUCHED) << count << " at " << i;
  }
}

TEST(Sampler, RowsPassingOutsideEveryRingHaveNoFills) {
  const std::vector<Ring> rings{{0, 20, 0xFF161616u}, {31.5, 44, 0xFF202020u}};
  std::mt19937 random(5);
  std::uniform_real_distribution<double> position(-80, 80), step(-1.5, 1.5);
  int crossed = 0;
  for (int row = 0; row < 2000; ++row) {
    const RingCrossings crossings(rings, step(random), step(random));
    const double x = position(random), y = position(random);
    Fill fills[2 * MOST_RINGS];
    const int found = crossings.fills(x, y, 160, fills);
    if (crossings.crossed(x, y))
      ++crossed;
    else
      ASSERT_EQ(found, 0) << "row through " << x << "," << y;
  }
  EXPECT_GT(crossed, 100);
}
