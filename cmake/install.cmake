# Installing: the program, its icon file in the program's data folder (the first
# place the program looks for it), themed icons, a desktop entry, the AppStream
# metadata, the manual page and the copyright and changelog files.
include(GNUInstallDirs)

# The AppStream component id, reverse-DNS from where the project is published.
set(KELO_APPSTREAM_ID io.github.sorvane.KeloTiming)

set(KELO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelo-timing)
set(KELO_INSTALL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/kelo-timing)

if(UNIX AND NOT APPLE)
  # Relative to the executable, so a package built for /usr and `cmake --install
  # --prefix` into any folder both find their own data folder.
  file(RELATIVE_PATH KELO_DATA_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
       ${KELO_INSTALL_FULL_DATA_DIR})
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/desktop/desktop_linux.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS KELO_DATA_DIR_FROM_BIN="${KELO_DATA_DIR_FROM_BIN}")
endif()

install(TARGETS kelo-timing RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/icon.ico DESTINATION ${KELO_INSTALL_DATA_DIR})
if(UNIX AND NOT APPLE)
  # The colour scheme that KDE's window manager gives the window's frame.
  install(FILES ${CMAKE_SOURCE_DIR}/resources/kelo-timing-dark.colors
          DESTINATION ${KELO_INSTALL_DATA_DIR})
endif()
if(WIN32)
  # Windows looks beside the executable.
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icon.ico DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(UNIX AND NOT APPLE)
  # The sizes docks, app grids and task managers draw, up to 256 at 200 %, and the
  # scalable design they are drawn from.
  foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/kelo-timing-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kelo-timing.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/kelo-timing.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/kelo-timing.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/${KELO_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Debian wants the manual page and the changelog compressed, without a timestamp.
  set(KELO_GZIPPED)
  foreach(pair "kelo-timing.1|kelo-timing.1.gz" "debian/changelog|changelog.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 in)
    list(GET pair 1 out)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${out}
      COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/resources/${in}
              ${CMAKE_BINARY_DIR}/${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/resources/${in} VERBATIM)
    list(APPEND KELO_GZIPPED ${CMAKE_BINARY_DIR}/${out})
  endforeach()
  add_custom_target(kelo-gzipped-docs ALL DEPENDS ${KELO_GZIPPED})
  install(FILES ${CMAKE_BINARY_DIR}/kelo-timing.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright
                ${CMAKE_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelo-timing)
endif()
