# The settings loader's libFuzzer target, free of Qt: the loader's one source and the
# fuzz driver. Only in a tree configured with clang and -DKELO_FUZZ=ON (scripts/ci-fuzz);
# KELO_SANITIZE adds AddressSanitizer and UndefinedBehaviorSanitizer there.
option(KELO_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(KELO_FUZZ)
  add_executable(settings_loader_fuzz
    ${CMAKE_SOURCE_DIR}/fuzz/settings_loader_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/persistence/settings_file.cpp)
  target_include_directories(settings_loader_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(settings_loader_fuzz PRIVATE nlohmann_json::nlohmann_json)
  target_compile_options(settings_loader_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(settings_loader_fuzz PRIVATE -fsanitize=fuzzer)
endif()
