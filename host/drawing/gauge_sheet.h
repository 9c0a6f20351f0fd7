// A sheet of gauges at rest, as `gauge-host sheet` draws a folder of them:
// each module's gauge after one host cycle, in rows left to right, the
// module's name under it.
#pragma once

#include <filesystem>
#include <vector>

#include "image.h"

namespace host {

// Throws HostError naming the module that cannot be loaded or drawn.
Image gauge_sheet(const std::vector<std::filesystem::path>& modules);

}  // namespace host
