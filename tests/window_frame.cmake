# The window frame's cases run on an offscreen desktop of two framed monitors: the
# primary at the origin and, to its right, one that Qt scales by 2 (192 DPI).
set(KELO_WINDOW_FRAME_SCREENS ${CMAKE_CURRENT_BINARY_DIR}/window_frame_screens.json)
file(WRITE ${KELO_WINDOW_FRAME_SCREENS} [=[{
  "windowFrameMargins": true,
  "screens": [
    {"name": "primary", "x": 0, "y": 0, "width": 1920, "height": 1080,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "dpi192", "x": 1920, "y": 0, "width": 2560, "height": 1600,
     "logicalDpi": 192, "logicalBaseDpi": 96, "dpr": 1}
  ]
}
]=])
set_tests_properties(window_frame_test PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${KELO_WINDOW_FRAME_SCREENS};QT_FATAL_WARNINGS=0;KELO_TEST_SCREENS=2")
