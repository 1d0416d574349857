# Installing: the program, its icon file in the program's data folder (the first
# place the program looks for it), a themed icon and a desktop entry.
include(GNUInstallDirs)

set(KELO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelo-timing)
set(KELO_INSTALL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/kelo-timing)

if(UNIX AND NOT APPLE)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/desktop/desktop_linux.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS KELO_DATA_DIR="${KELO_INSTALL_FULL_DATA_DIR}")
endif()

install(TARGETS kelo-timing RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/icon.ico DESTINATION ${KELO_INSTALL_DATA_DIR})
if(WIN32)
  # Windows looks beside the executable.
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icon.ico DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(UNIX AND NOT APPLE)
  foreach(size 16 32)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/kelo-timing-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kelo-timing.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/resources/kelo-timing.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
