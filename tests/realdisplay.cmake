# The real-display layer: each tests/realdisplay/test_*.py runs the real program on its
# own Xvfb with openbox, driven through XTEST (Debian's python3 with python3-xlib and
# python3-pyatspi).
set(KELO_SYSTEM_PYTHON /usr/bin/python3)
file(GLOB KELO_REAL_DISPLAY_TESTS CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay/test_*.py)
foreach(script ${KELO_REAL_DISPLAY_TESTS})
  get_filename_component(name ${script} NAME_WE)
  string(REGEX REPLACE "^test_" "realdisplay_" test_name ${name})
  add_test(NAME ${test_name}
           COMMAND ${KELO_SYSTEM_PYTHON} -B -m unittest -v ${name}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay)
  set_tests_properties(${test_name} PROPERTIES
    ENVIRONMENT "KELO_BINARY=$<TARGET_FILE:kelo-timing>;TZ=UTC;QT_QPA_PLATFORM=xcb"
    TIMEOUT 900
    LABELS realdisplay)
endforeach()
# Orca runs once per user on a machine: the case runs its Orca as a user of its own and
# holds a lock (the case itself also takes a machine-wide one, for other runs).
set_tests_properties(realdisplay_orca PROPERTIES RESOURCE_LOCK orca TIMEOUT 300)

# C++ suites run again on a real X server, where the window's pixels are the server's.
foreach(suite digit_pixels_test)
  string(REGEX REPLACE "_test$" "" short ${suite})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/work/${short}_x11)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME realdisplay_${short}
           COMMAND ${KELO_SYSTEM_PYTHON} -B ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay/on_desktop.py
                   $<TARGET_FILE:${suite}>
           WORKING_DIRECTORY ${workdir})
  set_tests_properties(realdisplay_${short} PROPERTIES
    ENVIRONMENT "TZ=UTC;QT_FATAL_WARNINGS=0"
    TIMEOUT 600
    LABELS realdisplay)
endforeach()
