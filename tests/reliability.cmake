# The crash-safe save test's child: the real application object saving its settings,
# run and killed by crash_safe_save_test.
add_executable(save_child ${CMAKE_CURRENT_SOURCE_DIR}/reliability/save_child.cpp
                          ${CMAKE_CURRENT_SOURCE_DIR}/harness/virtual_scheduler.cpp
                          ${CMAKE_CURRENT_SOURCE_DIR}/harness/virtual_app.cpp)
target_include_directories(save_child PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(save_child PRIVATE kelo_core)
if(TARGET crash_safe_save_test)
  add_dependencies(crash_safe_save_test save_child)
  target_compile_definitions(crash_safe_save_test PRIVATE
    KELO_SAVE_CHILD="$<TARGET_FILE:save_child>")
endif()

# The ringing state under real threads, Qt-free so that it also builds with
# ThreadSanitizer alone (scripts/ci-tsan).
add_executable(ring_state_threads_qtfree ${CMAKE_CURRENT_SOURCE_DIR}/reliability/ring_state_threads.cpp)
target_include_directories(ring_state_threads_qtfree PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(ring_state_threads_qtfree PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
add_test(NAME ring_state_threads_qtfree COMMAND ring_state_threads_qtfree)
set_tests_properties(ring_state_threads_qtfree PROPERTIES TIMEOUT 600)
