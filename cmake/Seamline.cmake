# Helpers that keep one library per source folder and one test executable per test folder.

# seam_library(NAME <target> [SOURCES ...] [DEPS ...])
# Builds a static library from every .cpp in the calling folder unless SOURCES is given.
function(seam_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()

# Type registrations are static objects beside each type; whole-archive linking keeps them
# in executables even when nothing else refers to their translation unit.
function(seam_link_registered TARGET)
  foreach(lib ${ARGN})
    target_link_libraries(${TARGET} PRIVATE
      -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive ${lib})
  endforeach()
endfunction()

# The libraries that register scene-data types, one per line. Every program that reads the
# shipped scene files (seamline, its window, the game's end-to-end tests) links all of them
# with seam_link_types; a new folder with registered types adds its library here.
set(SEAM_TYPE_LIBRARIES
  platform_core
  platform_store
  platform_scene
  platform_events
  platform_data
  platform_input
  platform_render
  platform_ui
  platform_audio
  platform_physics
  platform_easing
  platform_motion
  game_flow
  game_rewards
  game_movement
  game_dress
  game_track
  game_settings
  game_pins
  game_leaderboard
  game_util
  game_knockback
  game_finish
  platform_ads
  game_ads
  game_reward_screen
)

# seam_link_types(<target>): links every library of SEAM_TYPE_LIBRARIES, keeping their types.
function(seam_link_types TARGET)
  seam_link_registered(${TARGET} ${SEAM_TYPE_LIBRARIES})
endfunction()

# seam_test(NAME <target> [TYPES] [DEPS ...]): one GoogleTest executable from the folder's .cpp
# files. TYPES links every type library (seam_link_types) besides DEPS.
function(seam_test)
  cmake_parse_arguments(ARG "TYPES" "NAME" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${ARG_NAME} PRIVATE SEAM_TEST_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  seam_link_registered(${ARG_NAME} ${ARG_DEPS})
  if(ARG_TYPES)
    seam_link_types(${ARG_NAME})
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SEAM_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()

# seam_expect_fault(NAME <test> EXPECT <text> FILE <file>): a test that passes only when
# `seamline check FILE` fails with exactly one fault whose line contains EXPECT.
# seam_expect_fault(NAME <test> EXPECT <text> CONTENT <folder>): the same for a headless run of
# the content folder, which must also end with exit code 1. Each such test has a store of its
# own (<test>.db in the build folder), so tests that run at once never share one.
function(seam_expect_fault)
  cmake_parse_arguments(ARG "" "NAME;EXPECT;FILE;CONTENT" "" ${ARGN})
  if(ARG_FILE)
    set(input -DFILE=${ARG_FILE})
  else()
    set(input -DCONTENT=${ARG_CONTENT} -DSTORE=${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.db)
  endif()
  add_test(NAME ${ARG_NAME}
    COMMAND ${CMAKE_COMMAND} -DSEAMLINE=$<TARGET_FILE:seamline> ${input} "-DEXPECT=${ARG_EXPECT}"
            -P ${PROJECT_SOURCE_DIR}/cmake/ExpectFault.cmake)
endfunction()

# seam_check_faults(PREFIX <name start> DIR <folder> FAULTS <line>...): for each expected line
# "<path>.json:<line>:<column>: error: ...", a seam_expect_fault test of DIR/<path>.json, named
# PREFIX and the path without "broken/" (other slashes and dots become _).
function(seam_check_faults)
  cmake_parse_arguments(ARG "" "PREFIX;DIR" "FAULTS" ${ARGN})
  foreach(expected IN LISTS ARG_FAULTS)
    string(REGEX MATCH "^[A-Za-z/-]+\\.json" file "${expected}")
    string(REGEX REPLACE "^broken/" "" name "${file}")
    string(REGEX REPLACE "\\.json$" "" name "${name}")
    string(REGEX REPLACE "[/.]" "_" name "${name}")
    seam_expect_fault(NAME ${ARG_PREFIX}${name} FILE ${ARG_DIR}/${file} EXPECT "${expected}")
  endforeach()
endfunction()
