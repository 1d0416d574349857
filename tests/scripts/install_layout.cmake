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
    share/icons/hicolor/48x48/apps/kelo-timing.png
    share/icons/hicolor/64x64/apps/kelo-timing.png
    share/icons/hicolor/128x128/apps/kelo-timing.png
    share/icons/hicolor/256x256/apps/kelo-timing.png
    share/icons/hicolor/scalable/apps/kelo-timing.svg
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
# Each themed PNG has the size its folder names (width and height from the PNG header).
foreach(size 16 32 48 64 128 256)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/kelo-timing.png header
       OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "hicolor/${size}x${size} holds a ${w}x${h} image")
  endif()
endforeach()
file(READ ${PREFIX}/share/icons/hicolor/scalable/apps/kelo-timing.svg svg)
if(NOT svg MATCHES "<svg[^>]*viewBox=")
  message(FATAL_ERROR "the scalable icon is no SVG with a viewBox")
endif()
file(READ ${metainfo} appstream)
if(NOT appstream MATCHES "<icon type=\"stock\">kelo-timing</icon>")
  message(FATAL_ERROR "the AppStream file names no icon")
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
