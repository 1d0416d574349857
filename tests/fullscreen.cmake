# The full-screen tests run on an offscreen desktop of five monitors: the primary at
# the origin, one to its left and one of the same size to its right, then two scaled as
# Windows scales them (Qt's factor from the monitor's DPI: 144 and 192), whose device
# pixels Qt shows as 1920x1200 and 1280x800 logical pixels. Without window
# frames: the offscreen platform misplaces framed windows at negative x by the frame's
# width, which would hide whether a geometry came back exactly.
set(KELO_FULLSCREEN_SCREENS ${CMAKE_CURRENT_BINARY_DIR}/fullscreen_screens.json)
file(WRITE ${KELO_FULLSCREEN_SCREENS} [=[{
  "windowFrameMargins": false,
  "screens": [
    {"name": "primary", "x": 0, "y": 0, "width": 1920, "height": 1080,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "left", "x": -1280, "y": 0, "width": 1280, "height": 1024,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "right", "x": 1920, "y": 0, "width": 1920, "height": 1080,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "dpi144", "x": 3840, "y": 0, "width": 2880, "height": 1800,
     "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "dpi192", "x": 6720, "y": 0, "width": 2560, "height": 1600,
     "logicalDpi": 192, "logicalBaseDpi": 96, "dpr": 1}
  ]
}
]=])
set_tests_properties(fullscreen_test PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${KELO_FULLSCREEN_SCREENS};QT_FATAL_WARNINGS=0;KELO_TEST_SCREENS=5")
