# The browser build's libraries: Bullet and SQLite built for wasm by tools/build-wasm-deps into
# build/web-deps, and the header-only libraries copied there, so nothing of the host's
# /usr/include reaches the wasm compiler. Defines the same targets the desktop build finds.
set(SEAM_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "tools/build-wasm-deps output")
if(NOT EXISTS "${SEAM_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no wasm libraries in ${SEAM_WEB_DEPS}: run tools/build-wasm-deps first")
endif()
set(_inc "${SEAM_WEB_DEPS}/include")
set(_lib "${SEAM_WEB_DEPS}/lib")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_inc}")
add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_lib}/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${_inc}/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${_lib}/libBulletDynamics.a" "${_lib}/libBulletCollision.a" "${_lib}/libLinearMath.a")
add_library(seam_web_headers INTERFACE IMPORTED GLOBAL)
target_include_directories(seam_web_headers SYSTEM INTERFACE "${_inc}" "${_inc}/stb")

# What emscripten's C++ library lacks of C++20, for every file of the build.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/web/shim")
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/src/web/shim/WebCompat.h"
  -Wno-deprecated-experimental-coroutine -Wno-unused-private-field)
