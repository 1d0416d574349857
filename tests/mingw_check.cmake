# The Windows-only sources, which no test here can run, must still compile and link
# for Windows: the same list the Windows build takes (every *_windows.cpp, all of them
# free of Qt) plus the Qt-free code they work with, built with the mingw-w64 cross
# compiler into a small Windows program.
find_program(KELO_MINGW_CXX x86_64-w64-mingw32-g++)

file(GLOB_RECURSE KELO_WINDOWS_ONLY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*_windows.cpp)
set(KELO_WINDOWS_QT_FREE_SOURCES
  ${KELO_WINDOWS_ONLY_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/desktop/win32_window.cpp)

set(KELO_MINGW_COMMAND
  ${KELO_MINGW_CXX} -std=c++20 -Wall -Wextra -I${CMAKE_SOURCE_DIR}/src
  ${CMAKE_CURRENT_SOURCE_DIR}/mingw/windows_check_main.cpp ${KELO_WINDOWS_QT_FREE_SOURCES}
  -o ${CMAKE_CURRENT_BINARY_DIR}/mingw/kelo-windows-check.exe)

if(KELO_MINGW_CXX)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/mingw)
  add_test(NAME mingw_windows_sources COMMAND ${KELO_MINGW_COMMAND})
else()
  # make test installs the cross compiler; without it the check fails rather than pass unseen.
  add_test(NAME mingw_windows_sources
           COMMAND ${CMAKE_COMMAND} -E echo "x86_64-w64-mingw32-g++ not found")
  set_tests_properties(mingw_windows_sources PROPERTIES WILL_FAIL TRUE)
endif()
