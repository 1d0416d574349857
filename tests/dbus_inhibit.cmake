# Keep-awake on a real session bus: stand-ins for the portal, the screen saver and the
# session manager, and the checks run under dbus-run-session (a bus that starts no real
# service on demand), and once more with no bus at all.
find_program(KELO_DBUS_RUN_SESSION dbus-run-session)

add_executable(fake_screensaver ${CMAKE_CURRENT_SOURCE_DIR}/dbus/fake_screensaver.cpp)
target_link_libraries(fake_screensaver PRIVATE Qt6::Core Qt6::DBus)

add_executable(dbus_inhibit_check ${CMAKE_CURRENT_SOURCE_DIR}/dbus/inhibit_check.cpp)
target_link_libraries(dbus_inhibit_check PRIVATE kelo_test_harness)
target_compile_definitions(dbus_inhibit_check PRIVATE
  FAKE_SCREENSAVER_PATH="$<TARGET_FILE:fake_screensaver>"
  KELO_LATE_BUS_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/dbus/late_bus.py"
  KELO_PROGRAM_PATH="$<TARGET_FILE:kelo-timing>")
add_dependencies(dbus_inhibit_check fake_screensaver kelo-timing)

set(KELO_DBUS_WORK ${CMAKE_CURRENT_BINARY_DIR}/work/dbus_inhibit)
file(MAKE_DIRECTORY ${KELO_DBUS_WORK})
# The same checks from a working folder deeper than a socket address holds: whatever
# they bind lives under /tmp, not under the build tree.
string(REPEAT "deep-folder/" 12 KELO_DBUS_DEEP_TAIL)
set(KELO_DBUS_DEEP ${KELO_DBUS_WORK}/${KELO_DBUS_DEEP_TAIL})
file(MAKE_DIRECTORY ${KELO_DBUS_DEEP})

if(KELO_DBUS_RUN_SESSION)
  set(KELO_DBUS_CONFIG --config-file=${CMAKE_CURRENT_SOURCE_DIR}/dbus/session.conf)
  add_test(NAME dbus_inhibit_session_bus
           COMMAND ${KELO_DBUS_RUN_SESSION} ${KELO_DBUS_CONFIG} -- $<TARGET_FILE:dbus_inhibit_check>
                   --gtest_filter=SessionBus.*:SessionBusProbe.*
           WORKING_DIRECTORY ${KELO_DBUS_WORK})
else()
  add_test(NAME dbus_inhibit_session_bus
           COMMAND ${CMAKE_COMMAND} -E echo "dbus-run-session not found")
  set_tests_properties(dbus_inhibit_session_bus PROPERTIES WILL_FAIL TRUE)
endif()
# No bus: no address, an empty runtime folder of its own (no bus socket in it), no
# display to autolaunch one on.
foreach(where no_bus deep_folder)
  if(where STREQUAL "no_bus")
    set(workdir ${KELO_DBUS_WORK})
  else()
    set(workdir ${KELO_DBUS_DEEP})
  endif()
  add_test(NAME dbus_inhibit_${where}
           COMMAND ${CMAKE_COMMAND} -E env --unset=DBUS_SESSION_BUS_ADDRESS --unset=DISPLAY
                   --unset=WAYLAND_DISPLAY ${CMAKE_CURRENT_SOURCE_DIR}/dbus/private_runtime
                   $<TARGET_FILE:dbus_inhibit_check> --gtest_filter=NoBus.*:NoBusProbe.*
           WORKING_DIRECTORY ${workdir})
endforeach()
set_tests_properties(dbus_inhibit_session_bus dbus_inhibit_no_bus dbus_inhibit_deep_folder
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)

# The environment the program changes for Qt comes back once it has started;
# a user's own QT_XCB_NO_MITSHM stands.
add_executable(toolkit_env_check ${CMAKE_CURRENT_SOURCE_DIR}/dbus/toolkit_env_check.cpp)
target_link_libraries(toolkit_env_check PRIVATE kelo_core GTest::gtest GTest::gtest_main)
add_test(NAME toolkit_environment_restored
         COMMAND ${CMAKE_COMMAND} -E env --unset=QT_XCB_NO_MITSHM
                 $<TARGET_FILE:toolkit_env_check>)
add_test(NAME toolkit_environment_users_own_flush
         COMMAND ${CMAKE_COMMAND} -E env QT_XCB_NO_MITSHM=0 $<TARGET_FILE:toolkit_env_check>)
set_tests_properties(toolkit_environment_restored toolkit_environment_users_own_flush
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)

# The services asked in turn, each one missing or refusing.
if(KELO_DBUS_RUN_SESSION)
  add_test(NAME dbus_inhibit_routes
           COMMAND ${KELO_DBUS_RUN_SESSION} ${KELO_DBUS_CONFIG} -- $<TARGET_FILE:dbus_inhibit_check>
                   --gtest_filter=InhibitRoutes.*
           WORKING_DIRECTORY ${KELO_DBUS_WORK})
  set_tests_properties(dbus_inhibit_routes PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endif()
