# The fuzz targets, each fuzz/TARGET.cpp with its seeds in fuzz/seeds/TARGET/:
# built for libFuzzer by fuzz/CMakeLists.txt (scripts/fuzz.sh), and with a
# replay main by the test build, which runs every seed.
set(FUZZ_TARGETS bitmap_reader step_parser panel_file flight_script viewer_request module_file)
