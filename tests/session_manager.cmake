# A small XSMP session manager that the real-display session case runs and kills.
find_library(KELO_LIBSM SM)
find_library(KELO_LIBICE ICE)
find_path(KELO_SMLIB_INCLUDE X11/SM/SMlib.h)
if(KELO_LIBSM AND KELO_LIBICE AND KELO_SMLIB_INCLUDE)
  add_executable(session_manager_stub ${CMAKE_CURRENT_SOURCE_DIR}/realdisplay/session_manager_stub.cpp)
  target_include_directories(session_manager_stub PRIVATE ${KELO_SMLIB_INCLUDE})
  target_link_libraries(session_manager_stub PRIVATE ${KELO_LIBSM} ${KELO_LIBICE})
  if(TEST realdisplay_session_manager)
    set_property(TEST realdisplay_session_manager APPEND PROPERTY ENVIRONMENT
                 "KELO_SESSION_MANAGER_STUB=$<TARGET_FILE:session_manager_stub>")
  endif()
endif()
