// Drawings compared with golden images kept in tests/golden/.
//
// After a deliberate change to the drawing or to a gauge's artwork,
// regenerate them with the test binary `bash scripts/test.sh` builds
//   UPDATE_GOLDEN=1 build-test/tests/gauge_tests --gtest_filter='*Golden*'
// and look at every rewritten PNG before committing it.
#pragma once

#include <string>

#include "render.h"

namespace testing_support {

// The drawing matches the golden image `file`: few pixels differ, and those
// by little, which leaves room for the font rasteriser's rounding. With
// UPDATE_GOLDEN set, the drawing is recorded as the golden image instead.
void expect_matches_golden(const host::Image& drawn, const std::string& file);

}  // namespace testing_support
