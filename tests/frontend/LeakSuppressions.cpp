// The GL driver and the X connection keep allocations for the life of the process (Mesa's
// shader compiler and JIT, Xlib's caches); the leak checker is told to ignore only those.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libdbus\n"
         "leak:libfontconfig\n";
}
