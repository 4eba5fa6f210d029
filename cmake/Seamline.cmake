# Helpers that keep one library per source folder and one test executable per test folder.

# seam_library(NAME <target> [SOURCES ...] [DEPS ...])
# Builds a static library from every .cpp in the calling folder unless SOURCES is given. Its DEPS
# are also the folder graph: a folder's code includes only its own headers and those of the
# folders whose libraries it names (tools/check-includes holds it to that; the graph has no cycle).
function(seam_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY SEAM_LIBRARIES ${ARG_NAME})
  set_property(GLOBAL PROPERTY SEAM_FOLDER_OF_${ARG_NAME} ${folder})
  set_property(GLOBAL PROPERTY SEAM_DEPS_OF_${ARG_NAME} ${ARG_DEPS})
endfunction()

# seam_write_folder_graph(<file>): one line per library, "<folder> <folder it may use>...", from
# the DEPS of every seam_library; tools/check-includes reads it.
function(seam_write_folder_graph FILE)
  get_property(libraries GLOBAL PROPERTY SEAM_LIBRARIES)
  set(text "")
  foreach(lib ${libraries})
    get_property(folder GLOBAL PROPERTY SEAM_FOLDER_OF_${lib})
    get_property(deps GLOBAL PROPERTY SEAM_DEPS_OF_${lib})
    set(line "${folder}")
    foreach(dep ${deps})
      if(dep IN_LIST libraries)
        get_property(depFolder GLOBAL PROPERTY SEAM_FOLDER_OF_${dep})
        string(APPEND line " ${depFolder}")
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${FILE} "${text}")
endfunction()

# seam_test(NAME <target> [TYPES platform|game] [DEPS ...] [SERIAL]): one GoogleTest executable
# from the folder's .cpp files. Its main registers the engine's scene-data types (platform, the
# default) or the whole game's (game) before the tests run, with the same call the programs make.
# SERIAL runs its tests with nothing else beside them: tests that keep pace with a real-time
# clock (an audio device) miss it when the other tests load every core.
function(seam_test)
  cmake_parse_arguments(ARG "SERIAL" "NAME;TYPES" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_TYPES)
    set(ARG_TYPES platform)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${ARG_NAME} PRIVATE SEAM_TEST_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} test_main_${ARG_TYPES} GTest::gtest GTest::gmock)
  set(serial)
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SEAM_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content" ${serial})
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
