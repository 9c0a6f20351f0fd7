// Loads one module as gauge-host does and does nothing more with it: the
// floor a probe's time is set against (bench/probe_start.py).
#include <exception>
#include <iostream>

#include "module.h"
#include "panel.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: load_module MODULE.gau\n";
    return 2;
  }
  try {
    host::Panel panel;
    host::GaugeModule module(argv[1], panel);
  } catch (const std::exception& e) {
    std::cerr << "load_module: " << argv[1] << ": " << e.what() << "\n";
    return 2;
  }
  return 0;
}
