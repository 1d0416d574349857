# The Debian package and its metadata: the AppStream file and desktop entry validate,
# the versions agree, lintian finds no error or warning in the built .deb, and
# installing it into a scratch root gives exactly the files a desktop needs.
# A sanitizer build is never packaged.
if(NOT (UNIX AND NOT APPLE) OR KELO_SANITIZE)
  return()
endif()
foreach(tool appstreamcli desktop-file-validate dpkg-parsechangelog man cpack lintian dpkg
        dpkg-deb apt-get)
  string(MAKE_C_IDENTIFIER "KELO_TOOL_${tool}" var)
  find_program(${var} ${tool})
  if(NOT ${var})
    set(${var} ${tool}) # the test then fails, as it should
  endif()
endforeach()

# The one AppStream file; its name is the component id.
file(GLOB KELO_METAINFO ${CMAKE_SOURCE_DIR}/resources/*.metainfo.xml)
get_filename_component(KELO_METAINFO_NAME "${KELO_METAINFO}" NAME)
execute_process(COMMAND ${KELO_TOOL_dpkg} --print-architecture
                OUTPUT_VARIABLE KELO_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KELO_PACKAGE_WORK ${CMAKE_CURRENT_BINARY_DIR}/work/package)
set(KELO_PACKAGE_DEB ${KELO_PACKAGE_WORK}/kelo-timing_${PROJECT_VERSION}_${KELO_DEB_ARCH}.deb)

add_test(NAME package_metadata
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
                 -DMETAINFO=${KELO_METAINFO}
                 -DAPPSTREAMCLI=${KELO_TOOL_appstreamcli}
                 -DDESKTOP_FILE_VALIDATE=${KELO_TOOL_desktop_file_validate}
                 -DPARSECHANGELOG=${KELO_TOOL_dpkg_parsechangelog} -DMAN=${KELO_TOOL_man}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/package_metadata.cmake)

add_test(NAME package_build
         COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR
                 ${KELO_TOOL_cpack} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                 -B ${KELO_PACKAGE_WORK})
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP kelo_deb)

add_test(NAME package_lintian
         COMMAND ${KELO_TOOL_lintian} --fail-on error,warning --no-tag-display-limit
                 ${KELO_PACKAGE_DEB})
add_test(NAME package_install
         COMMAND ${CMAKE_COMMAND} -DDEB=${KELO_PACKAGE_DEB}
                 -DROOT=${KELO_PACKAGE_WORK}/root -DMETAINFO_NAME=${KELO_METAINFO_NAME}
                 -DDPKG=${KELO_TOOL_dpkg} -DDPKG_DEB=${KELO_TOOL_dpkg_deb}
                 -DAPT_GET=${KELO_TOOL_apt_get}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/package_install.cmake)
set_tests_properties(package_lintian package_install PROPERTIES FIXTURES_REQUIRED kelo_deb)
