// The code of the header-only libraries the desktop build takes from Debian's shared libraries:
// glTF reading and stb's image reading and writing, compiled once into the wasm build.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>
