#pragma once
// The browser build draws through WebGL 2, which emscripten offers as OpenGL ES 3.0; the shared
// renderer includes this header in place of the desktop's GL loader.
#include <GLES3/gl3.h>
