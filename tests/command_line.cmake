# The program itself answers --help and --version on standard output with status 0,
# with no display to open and no Qt platform chosen.
add_test(NAME command_line_without_display
         COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:kelo-timing> -DVERSION=${PROJECT_VERSION}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/command_line.cmake)
set_tests_properties(command_line_without_display PROPERTIES TIMEOUT 60)
