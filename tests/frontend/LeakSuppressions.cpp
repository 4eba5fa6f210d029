// The GL driver and the X connection keep allocations for the life of the process (Mesa's
// shader compiler and JIT, Xlib's caches); the leak checker is told to ignore only those.
// These libraries are held loaded to the end, or their frames could not be named at the check.

#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libGLX_mesa\n"
         "leak:libEGL_mesa\n"
         "leak:libglapi\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libdbus\n"
         "leak:libfontconfig\n";
}

namespace {
const bool kDriverKept = [] {
  // SDL opens the X libraries itself and closes them when its video part stops.
  for (const char* lib :
       {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0", "libEGL_mesa.so.0",
        "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
        "libXss.so.1", "libXfixes.so.3", "libXrender.so.1", "libxkbcommon.so.0"}) {
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
  }
  return true;
}();
}  // namespace
