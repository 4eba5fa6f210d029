// The main of a test program of the engine: the engine's scene-data types, then the tests.

#include <gtest/gtest.h>

#include "platform/boot/Boot.h"

int main(int argc, char** argv) {
  seam::TypeRegistry::Global().Include(seam::RegisterPlatformTypes);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
