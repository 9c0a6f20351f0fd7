// The live panel served over HTTP: its page, its pictures and the pages'
// requests, until Ctrl-C or SIGTERM.
#pragma once

#include <optional>
#include <string>

#include "flight_script.h"
#include "panel_file.h"

namespace serve {

// Serves the panel on `address`:`port` (port 0: any free one) and prints the
// address it listens on; returns when stopped by a signal, and throws
// host::HostError when the panel stops by itself or the server cannot listen.
// `sharpness`: picture pixels per panel pixel. The panel file and the
// modules of its gauges are watched and taken in anew when they change.
void serve_panel(const panel::PanelFile& file, const std::string& gauges_dir, std::optional<panel::FlightScript> script,
                 const std::string& address, int port, double sharpness);

}  // namespace serve
