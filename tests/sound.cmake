# Sound: the cue threads' test built from its Qt-free sources alone, and the program
# that the closing test runs as a child process.

add_executable(sound_threads_qtfree
  ${CMAKE_CURRENT_SOURCE_DIR}/sound_threads_test.cpp
  ${CMAKE_SOURCE_DIR}/src/sound/cue_sequences.cpp
  ${CMAKE_SOURCE_DIR}/src/sound/cue_threads.cpp
  ${CMAKE_SOURCE_DIR}/src/sound/stuck_device_guard.cpp
  ${CMAKE_SOURCE_DIR}/src/seams/time_source.cpp)
if(WIN32)
  target_sources(sound_threads_qtfree PRIVATE ${CMAKE_SOURCE_DIR}/src/seams/monotonic_clock_windows.cpp)
else()
  target_sources(sound_threads_qtfree PRIVATE ${CMAKE_SOURCE_DIR}/src/seams/monotonic_clock_linux.cpp)
endif()
target_include_directories(sound_threads_qtfree PRIVATE ${CMAKE_SOURCE_DIR}/src
                                                    ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sound_threads_qtfree PRIVATE GTest::gtest Threads::Threads)
add_test(NAME sound_threads_qtfree COMMAND sound_threads_qtfree)
set_tests_properties(sound_threads_qtfree PROPERTIES TIMEOUT 600)

if(ALSA_FOUND AND TARGET sound_close_test)
  add_executable(sound_close_child ${CMAKE_CURRENT_SOURCE_DIR}/sound_close_child.cpp)
  target_link_libraries(sound_close_child PRIVATE kelo_core)
  target_include_directories(sound_close_child PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(sound_close_test sound_close_child)
  target_compile_definitions(sound_close_test
    PRIVATE KELO_SOUND_CLOSE_CHILD="$<TARGET_FILE:sound_close_child>")
endif()
