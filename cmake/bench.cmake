# Benchmarks: built only by `make bench` (EXCLUDE_FROM_ALL).
add_executable(kelo-bench-reference EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/reference_clock.cpp)
target_link_libraries(kelo-bench-reference PRIVATE Qt6::Widgets)

add_executable(kelo-bench-scenario EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/scenario_clock.cpp)
target_link_libraries(kelo-bench-scenario PRIVATE kelo_core)
target_include_directories(kelo-bench-scenario PRIVATE ${CMAKE_SOURCE_DIR}/tests)

find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET kelo_test_harness)
  add_executable(kelo-microbench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/micro_bench.cpp)
  target_link_libraries(kelo-microbench PRIVATE kelo_test_harness benchmark::benchmark)
endif()

add_custom_target(bench-programs DEPENDS kelo-bench-reference kelo-bench-scenario)
if(TARGET kelo-microbench)
  add_dependencies(bench-programs kelo-microbench)
endif()
