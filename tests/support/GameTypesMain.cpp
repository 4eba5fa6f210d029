// The main of a test program of the game: the game's scene-data types, as the programs register
// them, then the tests.

#include <gtest/gtest.h>

#include "app/GameTypes.h"

int main(int argc, char** argv) {
  seam::TypeRegistry::Global().Include(seam::RegisterGameTypes);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
