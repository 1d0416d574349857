# The metadata files as shipped: AppStream and the desktop entry validate without a
# hint, the manual page renders without a warning, and the manual page, the newest
# release in the AppStream file and the changelog's newest entry name the project's
# version.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run("appstreamcli validate" ${APPSTREAMCLI} validate --no-net --strict ${METAINFO})

run("desktop-file-validate" ${DESKTOP_FILE_VALIDATE}
    ${SOURCE_DIR}/resources/kelo-timing.desktop)
if(NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()

run("man" ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
    ${MAN} --warnings -E UTF-8 -l ${SOURCE_DIR}/resources/kelo-timing.1)
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the manual page renders with warnings:\n${err}")
endif()
foreach(section "NAME" "KEYS" "FILES" "kelo_config.json")
  if(NOT out MATCHES "${section}")
    message(FATAL_ERROR "the manual page has no ${section}")
  endif()
endforeach()

file(STRINGS ${SOURCE_DIR}/resources/kelo-timing.1 title REGEX "^\\.TH ")
if(NOT title MATCHES "\"Kelo Timing ([^\"]+)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the manual page's title line names another version: ${title}")
endif()

file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "the AppStream file lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "newest AppStream release ${CMAKE_MATCH_1}, project version ${VERSION}")
endif()
run("dpkg-parsechangelog" ${PARSECHANGELOG} -l ${SOURCE_DIR}/resources/debian/changelog
    -S Version)
string(STRIP "${out}" changelog_version)
if(NOT changelog_version STREQUAL VERSION)
  message(FATAL_ERROR "newest changelog entry ${changelog_version}, project version ${VERSION}")
endif()
