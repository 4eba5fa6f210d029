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

# seam_test(NAME <target> [DEPS ...]): one GoogleTest executable from the folder's .cpp files.
function(seam_test)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${ARG_NAME} PRIVATE SEAM_TEST_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  seam_link_registered(${ARG_NAME} ${ARG_DEPS})
  target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SEAM_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()
