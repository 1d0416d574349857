# The package recommends what the program is tested with on a desktop: the metric-matching
# font, Qt's Wayland plugin, so that a Wayland desktop gets the native platform, and the
# colour emoji font that draws the stop-alarm button's sign.
if(NOT KELO_PACKAGE_DEB)
  return()
endif()
add_test(NAME package_recommends
         COMMAND ${CMAKE_COMMAND} -DDEB=${KELO_PACKAGE_DEB} -DDPKG_DEB=${KELO_TOOL_dpkg_deb}
                 "-DWANT=fonts-liberation;qt6-wayland;fonts-noto-color-emoji"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/package_recommends.cmake)
set_tests_properties(package_recommends PROPERTIES FIXTURES_REQUIRED kelo_deb)
