# The top-level object's header is included by its own files and main.cpp only, and
# nothing outside its folder includes anything from it: the parts do not know it.
add_test(NAME include_graph
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/src
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/include_graph.cmake)
set_tests_properties(include_graph PROPERTIES TIMEOUT 60)
