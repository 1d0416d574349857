# Settings of the Windows suites once their targets exist. The static Qt links only
# the windows platform plugin by default; the suites run on the offscreen one. mingw-w64
# has no setenv, which the harness calls. The suites change into folders on Wine's C:
# drive, so a file of the source tree is named by its full path on Z:, Wine's drive for
# the host's root.
set(KELO_WINE_ICON_FILE "Z:${CMAKE_SOURCE_DIR}/resources/icon.ico")
set_property(TARGET desktop_test PROPERTY COMPILE_DEFINITIONS
             KELO_ICON_FILE="${KELO_WINE_ICON_FILE}")

add_executable(win32_loader_test ${CMAKE_CURRENT_SOURCE_DIR}/windows/win32_loader_test.cpp)
target_link_libraries(win32_loader_test PRIVATE kelo_test_harness)
target_compile_definitions(win32_loader_test PRIVATE KELO_ICON_FILE="${KELO_WINE_ICON_FILE}")
add_test(NAME win32_loader_test COMMAND win32_loader_test)
set_tests_properties(win32_loader_test PROPERTIES TIMEOUT 600)

target_compile_options(kelo_test_harness PUBLIC
  -include ${CMAKE_CURRENT_SOURCE_DIR}/windows/posix_env.h)
get_property(kelo_windows_tests DIRECTORY PROPERTY TESTS)
foreach(name ${kelo_windows_tests})
  qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin)
endforeach()
