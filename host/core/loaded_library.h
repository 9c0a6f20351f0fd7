// What the host asks of the platform about a module's library beyond the
// frame's four calls: the bitmap resources inside it, read the way the
// platform stores them (on Windows the library's own resources of type 2,
// natively the table the module exports), and why the loader refused it.
#pragma once

#include <string>
#include <vector>

#include "host_panel.h"
#include "library_image.h"
#include "platform_library.h"

namespace host {

// One record per bitmap resource and language, pointing into the loaded
// library; valid while it stays loaded. A table that runs past the module's
// image, or does not end, is refused with a HostError.
std::vector<GAUGE_RESOURCE> read_bitmap_resources(platform::Library library, const LibraryImage& image);

// Loads the library once in a short-lived child process, as the loader will
// load it here, so that a module the loader cannot take ends the child and
// not the host: "" when the child loaded it, or what went wrong in one line.
// On Windows, which has no fork, there is no trial and the answer is "".
std::string trial_load_problem(const std::string& path);

// The loader's own words on the last library that failed to load, without
// the file's name.
std::string load_failure_reason(const std::string& path);

}  // namespace host
