# The sources of the host's parts that more than one build compiles: the
# host's own libraries (the top-level CMakeLists.txt and host/) and the fuzz
# targets (fuzz/), which build the parts that read untrusted bytes with
# their own compiler and instrumentation. Absolute paths.
set(host_folder ${CMAKE_CURRENT_LIST_DIR})
set(HOST_PLACEMENT_SOURCES core/placement.cpp)
set(HOST_BITMAP_FORMAT_SOURCES core/bitmap.cpp)
set(HOST_CORE_SOURCES
  core/panel.cpp core/module.cpp core/loaded_library.cpp core/library_image.cpp core/instance.cpp
  core/output_file.cpp core/element_slots.cpp core/module_check.cpp ../frame/platform_library.cpp)
set(HOST_MODEL_SOURCES model/aircraft_model.cpp model/model_names.cpp)
set(HOST_PANEL_SOURCES panel/panel_file.cpp panel/flight_script.cpp panel/cockpit.cpp)
set(HOST_STEP_SOURCES cli/arguments.cpp cli/steps.cpp)
set(HOST_REQUEST_SOURCES serve/requests.cpp)
foreach(part PLACEMENT BITMAP_FORMAT CORE MODEL PANEL STEP REQUEST)
  list(TRANSFORM HOST_${part}_SOURCES PREPEND ${host_folder}/)
endforeach()
