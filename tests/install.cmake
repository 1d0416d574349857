# make install's layout: the program, its data folder, the themed icons and a desktop
# entry that desktop-file-validate accepts without a hint.
find_program(KELO_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT KELO_DESKTOP_FILE_VALIDATE)
  set(KELO_DESKTOP_FILE_VALIDATE desktop-file-validate) # the test then fails, as it should
endif()
add_test(NAME install_layout
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/work/install_layout/prefix
                 -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVALIDATE=${KELO_DESKTOP_FILE_VALIDATE}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/install_layout.cmake)
