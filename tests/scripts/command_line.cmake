# Runs the program with --version and --help where no display exists.
foreach(option --version --help)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM ${BINARY} ${option}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${option}: exit ${rc}\n${out}${err}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "${option} wrote to standard error:\n${err}")
  endif()
  if(option STREQUAL "--version" AND NOT out STREQUAL "kelo-timing ${VERSION}\n")
    message(FATAL_ERROR "--version printed '${out}'")
  endif()
  if(option STREQUAL "--help" AND NOT out MATCHES "^Usage: kelo-timing.*--version")
    message(FATAL_ERROR "--help printed '${out}'")
  endif()
endforeach()
