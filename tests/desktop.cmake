# The desktop tests copy the shipped icon file into the places the program looks.
target_compile_definitions(desktop_test PRIVATE
  KELO_ICON_FILE="${CMAKE_SOURCE_DIR}/resources/icon.ico")
