# The Windows build of these sources (WINDOWS_BUILD_DIR, made by
# scripts/build-windows.sh) run under Wine beside this build: gauge-host.exe
# must give every gauge's probe documents exactly as gauge-host does, and
# refuse the broken modules in the same words.
set(WINDOWS_BUILD_DIR "" CACHE PATH "A Windows cross-build of these sources, to run under Wine")
if(NOT WINDOWS_BUILD_DIR)
  return()
endif()
find_program(WINE wine REQUIRED)

# The prefix lives in the build tree; mono and gecko are not wanted, and not asked for.
set(wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
add_test(NAME Wine.StartServer COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_server.sh start)
add_test(NAME Wine.StopServer COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_server.sh stop)
# A Wine that waits on something (a dialog no one sees) fails the run rather than holding it.
set_tests_properties(Wine.StartServer PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_environment}" TIMEOUT 120)
set_tests_properties(Wine.StopServer PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_environment}")

set(native_build "host=$<TARGET_FILE:gauge-host>,gauges=${GAUGE_DIR},sound=$<TARGET_FILE:gauge_sound_double>,bad=${BAD_MODULE_DIR}")
set(windows_build "host=${WINDOWS_BUILD_DIR}/host/gauge-host.exe,gauges=${WINDOWS_BUILD_DIR}/gauges,sound=${WINDOWS_BUILD_DIR}/test_libraries/GaugeSound.dll,bad=${WINDOWS_BUILD_DIR}/bad_modules")
set(compare /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/windows_probe.py)

get_property(modules GLOBAL PROPERTY GAUGE_MODULES)
foreach(gauge ${modules})
  add_test(NAME WindowsProbe.${gauge} COMMAND ${compare} gauges ${native_build} ${windows_build} ${gauge})
  set_tests_properties(WindowsProbe.${gauge} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_environment}"
    TIMEOUT 300)
endforeach()
add_test(NAME WindowsProbe.BrokenModulesRefusedAsNatively
  COMMAND ${compare} refusals ${native_build} ${windows_build} ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(WindowsProbe.BrokenModulesRefusedAsNatively PROPERTIES FIXTURES_REQUIRED wine
  ENVIRONMENT "${wine_environment}" TIMEOUT 300)
# The sound library's log: nothing left in the temporary folder, natively and
# under Wine, and runs side by side under Wine each with a log of its own.
add_test(NAME WindowsProbe.NothingLeftInTheTemporaryFolder COMMAND ${compare} temporary ${native_build} ${windows_build})
add_test(NAME WindowsProbe.RunsSideBySideKeepTheirOwnLogs COMMAND ${compare} parallel ${native_build} ${windows_build})
set_tests_properties(WindowsProbe.NothingLeftInTheTemporaryFolder WindowsProbe.RunsSideBySideKeepTheirOwnLogs
  PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_environment}" TIMEOUT 300)
# The example project cross-built against the installed kit, its module
# probed under Wine as natively (the kit and the native example from
# Kit.ExampleBuiltAgainstTheInstalledKit).
add_test(NAME Kit.ExampleForWindowsLoadsUnderWine
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/kit_test.sh windows ${WINDOWS_BUILD_DIR} ${CMAKE_SOURCE_DIR} ${KIT_TEST_DIR})
set_tests_properties(Kit.ExampleForWindowsLoadsUnderWine PROPERTIES FIXTURES_REQUIRED "wine;kit_example"
  ENVIRONMENT "${wine_environment}" TIMEOUT 300)
