# The suites of the Windows build, run as Windows programs under Wine: the Qt-free
# cue threads, the Win32 layer against its fake table, the monitor query, and the
# loader against the real system libraries. GoogleTest is built from Debian's source
# with the cross compiler.
set(KELO_WINDOWS_TESTS "sound_threads|desktop|fullscreen")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
