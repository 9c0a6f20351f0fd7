# The kit: `cmake --install BUILD --prefix DIR` puts into DIR what a gauge
# outside this project is built and tried with, and the CMake package that
# gives such a project add_gauge():
#   include/gaugekit/     the frame's headers and the art toolkit's
#   lib/gaugekit/linux/   the frame's objects, the art toolkit and its main
#   lib/gaugekit/windows/ the frame's objects built for 32-bit Windows
#   lib/cmake/GaugeKit/   the package, the module rules, the Windows toolchain
#   bin/                  gauge-host, with gauge-host-drawing.so beside it
# A native build installs its part and a cross-build for Windows its own;
# both may go into the same DIR, and the package then serves either.
include(CMakePackageConfigHelpers)
set(kit_package_dir lib/cmake/GaugeKit)

if(GAUGES_WINDOWS)
  set(kit_platform Windows)
  set(kit_library_dir lib/gaugekit/windows)
  set(kit_libraries gauge_frame)
else()
  set(kit_platform Linux)
  set(kit_library_dir lib/gaugekit/linux)
  set(kit_libraries gauge_frame gauge_placement gauge_bitmap_format gauge_art gauge_art_main)
endif()

set_target_properties(gauge_frame PROPERTIES EXPORT_NAME frame)
if(NOT GAUGES_WINDOWS)
  set_target_properties(gauge_art PROPERTIES EXPORT_NAME art)
  set_target_properties(gauge_art_main PROPERTIES EXPORT_NAME art_main)
  set_target_properties(gauge_placement PROPERTIES EXPORT_NAME placement)
  set_target_properties(gauge_bitmap_format PROPERTIES EXPORT_NAME bitmap_format)
endif()

# A kit built with the sanitizers has them in its objects: whatever links
# them links the sanitizers' runtimes too.
if(GAUGES_SANITIZE)
  foreach(library gauge_frame gauge_art)
    if(TARGET ${library})
      target_link_options(${library} INTERFACE $<INSTALL_INTERFACE:-fsanitize=${sanitizers}>)
    endif()
  endforeach()
endif()

install(TARGETS ${kit_libraries} EXPORT GaugeKit${kit_platform}
  ARCHIVE DESTINATION ${kit_library_dir}
  OBJECTS DESTINATION ${kit_library_dir})
install(FILES frame/gauge_frame.h frame/frame_state.h frame/host_panel.h frame/simulator_numbers.h
  DESTINATION ${GAUGE_KIT_INCLUDE_DIR})
if(NOT GAUGES_WINDOWS)
  install(FILES tools/art/artwork.h tools/art/toolkit.h DESTINATION ${GAUGE_KIT_INCLUDE_DIR})
  # gauge-host finds its drawing commands beside itself.
  install(TARGETS gauge-host EXPORT GaugeKit${kit_platform} RUNTIME DESTINATION bin)
  install(TARGETS gauge-host-drawing LIBRARY DESTINATION bin)
endif()
install(EXPORT GaugeKit${kit_platform} NAMESPACE GaugeKit:: DESTINATION ${kit_package_dir}
  FILE GaugeKit${kit_platform}Targets.cmake)

# The package's own files are the same from either build.
configure_package_config_file(cmake/GaugeKitConfig.cmake.in ${CMAKE_BINARY_DIR}/kit/GaugeKitConfig.cmake
  INSTALL_DESTINATION ${kit_package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kit/GaugeKitConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/kit/GaugeKitConfig.cmake ${CMAKE_BINARY_DIR}/kit/GaugeKitConfigVersion.cmake
  cmake/gauge_module.cmake cmake/mingw-i686.cmake frame/version.rc.in
  DESTINATION ${kit_package_dir})
