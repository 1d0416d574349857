# Installs the build into a fresh prefix and checks what a desktop needs is there
# (the package test checks the exact list).
# Run with -DBUILD_DIR=... -DPREFIX=... -DVALIDATE=<desktop-file-validate>.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f
    bin/kelo-timing
    share/kelo-timing/icon.ico
    share/kelo-timing/kelo-timing-dark.colors
    share/icons/hicolor/16x16/apps/kelo-timing.png
    share/icons/hicolor/32x32/apps/kelo-timing.png
    share/applications/kelo-timing.desktop
    share/man/man1/kelo-timing.1.gz
    share/doc/kelo-timing/copyright)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB metainfo ${PREFIX}/share/metainfo/*.metainfo.xml)
list(LENGTH metainfo metainfo_count)
if(NOT metainfo_count EQUAL 1)
  message(FATAL_ERROR "expected one AppStream file, found: ${metainfo}")
endif()
file(SHA256 ${PREFIX}/share/kelo-timing/icon.ico installed_icon)
file(SHA256 ${SOURCE_DIR}/resources/icon.ico shipped_icon)
if(NOT installed_icon STREQUAL shipped_icon)
  message(FATAL_ERROR "the installed icon.ico differs from the shipped one")
endif()
execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/kelo-timing.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${rc} ${out}")
endif()
