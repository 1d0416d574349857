# The real-display layer on Wayland: the cases in realdisplay/wayland_cases.py run the real
# program with the wayland platform under a private headless sway, GNOME Shell or KWin,
# one compositor per class, started as an unprivileged user. wl_input is the pointer and
# keyboard on sway and KWin; GNOME Shell takes them over its remote-desktop interface.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(KELO_WL_INPUT_DEPS IMPORTED_TARGET wayland-client xkbcommon)
  pkg_get_variable(KELO_WAYLAND_SCANNER wayland-scanner wayland_scanner)
endif()

# KWin's fake input comes with Debian's plasma-wayland-protocols, the others with the tree.
set(KELO_PLASMA_PROTOCOLS /usr/share/plasma-wayland-protocols)
if(KELO_WL_INPUT_DEPS_FOUND AND KELO_WAYLAND_SCANNER AND EXISTS ${KELO_PLASMA_PROTOCOLS}/fake-input.xml)
  set(protocols_out ${CMAKE_CURRENT_BINARY_DIR}/wayland_protocols)
  file(MAKE_DIRECTORY ${protocols_out})
  set(wl_input_sources ${CMAKE_CURRENT_SOURCE_DIR}/wayland/wl_input.c)
  foreach(protocol wlr-virtual-pointer-unstable-v1 virtual-keyboard-unstable-v1 fake-input)
    set(xml ${CMAKE_CURRENT_SOURCE_DIR}/wayland/${protocol}.xml)
    if(protocol STREQUAL "fake-input")
      set(xml ${KELO_PLASMA_PROTOCOLS}/${protocol}.xml)
    endif()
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

# The classes each desktop runs, one ctest per desktop and class, a compositor of its own
# per class: sway's keep their names (realdisplay_wayland_<class>), the others are
# realdisplay_<desktop>_<class>. "_scale2": the output at scale 2, the same layout in
# logical pixels. GNOME's keep-awake class has a stand-in session manager on the shell's
# bus: Mutter 43 offers no idle inhibitor and the shell owns no screen saver.
set(KELO_WAYLAND_CASES_sway SmokeTest SharedMemoryTest StartPauseTest PulseTest FullScreenTest
    PanelTest PanelKeysTest CloseTest KeepAwakeTest SilentBusTest)
set(KELO_WAYLAND_CASES_gnome SmokeTest FullScreenTest PanelTest CloseTest
    SessionManagerKeepAwakeTest)
set(KELO_WAYLAND_CASES_gnome_scale2 SmokeTest FullScreenTest)
set(KELO_WAYLAND_CASES_kwin SmokeTest SharedMemoryTest FullScreenTest PanelTest CloseTest
    KeepAwakeTest)
set(KELO_WAYLAND_CASES_kwin_scale2 SmokeTest FullScreenTest)
foreach(desktop sway gnome gnome_scale2 kwin kwin_scale2)
  string(REGEX REPLACE "_scale2$" "" compositor ${desktop})
  set(scale 1)
  if(desktop MATCHES "_scale2$")
    set(scale 2)
  endif()
  foreach(case ${KELO_WAYLAND_CASES_${desktop}})
    if(desktop STREQUAL "sway")
      set(name realdisplay_wayland_${case})
    else()
      set(name realdisplay_${desktop}_${case})
    endif()
    add_test(NAME ${name}
             COMMAND /usr/bin/python3 -B wayland_run.py -m unittest -v wayland_cases.${case}
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "KELO_BINARY=$<TARGET_FILE:kelo-timing>;KELO_WL_INPUT=${KELO_WL_INPUT_PATH};TZ=UTC;KELO_WAYLAND_COMPOSITOR=${compositor};KELO_WAYLAND_SCALE=${scale};KELO_FAKE_DESKTOP=$<TARGET_FILE:fake_screensaver>"
      TIMEOUT 600
      SKIP_RETURN_CODE 77
      LABELS realdisplay)
  endforeach()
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
