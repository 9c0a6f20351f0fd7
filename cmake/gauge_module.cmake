# How one gauge's folder becomes its module: the same rules for the gauges
# of this project and, installed with the kit, for a gauge built outside it
# against find_package(GaugeKit).
#
# Before including this file, the includer gives:
#   the targets GaugeKit::frame (the frame's objects and headers),
#   GaugeKit::art and GaugeKit::art_main (natively: the art toolkit and the
#   main of a gauge's art program);
#   GAUGE_VERSION_RESOURCE, the version resource's template (Windows);
#   GAUGE_ART_DIR, the art folder of a native build of the same gauges (Windows);
# and may give GAUGE_PRODUCT_NAME, the product the version resource names
# (the calling project's name unless given).

# gauge_module(NAME SOURCE_DIR OUTPUT_DIR): the gauge whose gauge.cpp holds
# its records and callbacks and whose art.cpp describes its bitmaps, both in
# SOURCE_DIR, built as NAME.gau in OUTPUT_DIR.
function(gauge_module name src output_dir)
  if(WIN32)
    # The module carries the bitmaps a native build drew, and a version
    # resource with the project's version and the day it was built.
    set(GAUGE ${name})
    foreach(part MAJOR MINOR PATCH)
      if(NOT PROJECT_VERSION_${part})
        set(PROJECT_VERSION_${part} 0)
      endif()
    endforeach()
    if(NOT PROJECT_VERSION)
      set(PROJECT_VERSION 0.0.0)
    endif()
    if(NOT GAUGE_PRODUCT_NAME)
      set(GAUGE_PRODUCT_NAME ${PROJECT_NAME})
    endif()
    # A quotation mark is written twice inside a resource script's string.
    string(REPLACE "\"" "\"\"" GAUGE_PRODUCT_NAME "${GAUGE_PRODUCT_NAME}")
    if(NOT GAUGES_BUILD_DATE)
      string(TIMESTAMP GAUGES_BUILD_DATE "%Y-%m-%d" UTC)
    endif()
    configure_file(${GAUGE_VERSION_RESOURCE} ${CMAKE_BINARY_DIR}/version/${name}.rc @ONLY)
    add_library(${name} MODULE ${src}/gauge.cpp ${GAUGE_ART_DIR}/${name}/resources.rc
                ${CMAKE_BINARY_DIR}/version/${name}.rc)
    target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++)
  else()
    set(art_out ${CMAKE_BINARY_DIR}/art/${name})
    add_executable(${name}_art ${src}/art.cpp)
    target_link_libraries(${name}_art PRIVATE GaugeKit::art_main GaugeKit::art)
    target_include_directories(${name}_art PRIVATE ${src})
    set_target_properties(${name}_art PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    add_custom_command(
      OUTPUT ${art_out}/resources.cpp ${art_out}/resources.rc
      COMMAND ${CMAKE_COMMAND} -E make_directory ${art_out}
      COMMAND ${name}_art ${art_out}
      DEPENDS ${name}_art
      COMMENT "Drawing the bitmaps of ${name}")
    add_library(${name} MODULE ${src}/gauge.cpp ${art_out}/resources.cpp)
    # A module's frame binds to its own state, never to a namesake elsewhere in the process.
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  endif()
  target_link_libraries(${name} PRIVATE GaugeKit::frame)
  target_include_directories(${name} PRIVATE ${src})
  # The gauge carries its module's name, which the simulator finds it by.
  target_compile_definitions(${name} PRIVATE GAUGE_NAME="${name}")
  # Only what the frame marks for export leaves the module.
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".gau" LIBRARY_OUTPUT_DIRECTORY ${output_dir}
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
