# make package: a Debian package of what make install installs, under /usr.
# dpkg-shlibdeps finds the library dependencies from the stripped executable.
if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME kelo-timing)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_CONTACT
      "Kelo Timing maintainers <maintainers@users.noreply.c-seed-9ae07ba6.example>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "large-digit clock, timer, stopwatch, alarm, pomodoro and interval trainer")
  # CPack puts the summary first and indents these lines.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Kelo Timing fills its window with one large row of white digits on a
near-black background. It works in six modes: a wall clock (12- or 24-hour),
a countdown timer, a stopwatch, a daily alarm that plays a looping melody,
pomodoro sequences of work and break phases, and an interval trainer of timed
work and break rounds.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/sorvane/kelo-timing)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The digits are sized for Times New Roman's metrics, which Liberation Serif matches.
  # Qt's Wayland platform plugin: without it a Wayland desktop runs the program through
  # XWayland, where the compositor's idle inhibition does not reach it. The colour emoji
  # font draws the stop-alarm button's sign, a box without it.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "fonts-liberation, qt6-wayland, fonts-noto-color-emoji")
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  include(CPack)
endif()
