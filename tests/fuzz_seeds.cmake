# Every fuzz target's entry point built with a small replay main under this
# build's compiler and sanitizers, and each of its seeds run as a test of its
# own, FuzzSeeds.TARGET/SEED: an input the fuzzer once found is kept as a seed
# and checked on every run from then on.
include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
foreach(target ${FUZZ_TARGETS})
  add_executable(replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/${target}.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(replay_${target} PRIVATE gauge_host_drawing_cli)
  file(GLOB seeds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/seeds/${target}/*)
  if(NOT seeds)
    message(FATAL_ERROR "fuzz/seeds/${target}/ holds no seeds")
  endif()
  foreach(seed ${seeds})
    get_filename_component(seed_name ${seed} NAME)
    add_test(NAME FuzzSeeds.${target}/${seed_name} COMMAND replay_${target} ${seed})
  endforeach()
endforeach()
