# The real-display layer on Wayland: the cases in realdisplay/wayland_cases.py run the real
# program with the wayland platform under a private headless sway, one compositor per
# class, started as an unprivileged user. wl_input is their pointer and keyboard.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(KELO_WL_INPUT_DEPS IMPORTED_TARGET wayland-client xkbcommon)
  pkg_get_variable(KELO_WAYLAND_SCANNER wayland-scanner wayland_scanner)
endif()

if(KELO_WL_INPUT_DEPS_FOUND AND KELO_WAYLAND_SCANNER)
  set(protocols_out ${CMAKE_CURRENT_BINARY_DIR}/wayland_protocols)
  file(MAKE_DIRECTORY ${protocols_out})
  set(wl_input_sources ${CMAKE_CURRENT_SOURCE_DIR}/wayland/wl_input.c)
  foreach(protocol wlr-virtual-pointer-unstable-v1 virtual-keyboard-unstable-v1)
    set(xml ${CMAKE_CURRENT_SOURCE_DIR}/wayland/${protocol}.xml)
    add_custom_command(
      OUTPUT ${protocols_out}/${protocol}-client-protocol.h ${protocols_out}/${protocol}.c
      COMMAND ${KELO_WAYLAND_SCANNER} client-header ${xml}
              ${protocols_out}/${protocol}-client-protocol.h
      COMMAND ${KELO_WAYLAND_SCANNER} private-code ${xml} ${protocols_out}/${protocol}.c
      DEPENDS ${xml} VERBATIM)
    list(APPEND wl_input_sources ${protocols_out}/${protocol}-client-protocol.h
         ${protocols_out}/${protocol}.c)
  endforeach()
  enable_language(C)
  add_executable(wl_input ${wl_input_sources})
  target_include_directories(wl_input PRIVATE ${protocols_out})
  target_link_libraries(wl_input PRIVATE PkgConfig::KELO_WL_INPUT_DEPS)
  set(KELO_WL_INPUT_PATH $<TARGET_FILE:wl_input>)
else()
  set(KELO_WL_INPUT_PATH "")
endif()

set(KELO_WAYLAND_CASES SmokeTest StartPauseTest PulseTest FullScreenTest PanelTest PanelKeysTest
    CloseTest KeepAwakeTest SilentBusTest)
foreach(case ${KELO_WAYLAND_CASES})
  add_test(NAME realdisplay_wayland_${case}
           COMMAND /usr/bin/python3 -B wayland_run.py -m unittest -v wayland_cases.${case}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay)
  set_tests_properties(realdisplay_wayland_${case} PROPERTIES
    ENVIRONMENT "KELO_BINARY=$<TARGET_FILE:kelo-timing>;KELO_WL_INPUT=${KELO_WL_INPUT_PATH};TZ=UTC"
    TIMEOUT 600
    SKIP_RETURN_CODE 77
    LABELS realdisplay)
endforeach()

# C++ suites on the compositor.
if(KELO_WAYLAND)
  add_executable(wayland_idle_inhibit_check ${CMAKE_CURRENT_SOURCE_DIR}/wayland/idle_inhibit_check.cpp)
  target_link_libraries(wayland_idle_inhibit_check PRIVATE kelo_test_harness)
  add_test(NAME realdisplay_wayland_idle_inhibit
           COMMAND /usr/bin/python3 -B wayland_run.py wayland_suite.py
                   $<TARGET_FILE:wayland_idle_inhibit_check>
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay)
  set_tests_properties(realdisplay_wayland_idle_inhibit PROPERTIES
    ENVIRONMENT "KELO_WL_INPUT=${KELO_WL_INPUT_PATH};TZ=UTC;QT_FATAL_WARNINGS=0"
    TIMEOUT 600
    SKIP_RETURN_CODE 77
    LABELS realdisplay)
endif()
