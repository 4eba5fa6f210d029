#pragma once
// A test's own scene-data types, registered once. As a fixture's first member it runs before
// the members that load scene data:
//   test::TestTypes types{RegisterContactTestTypes};
//   FixtureScene scene{"scenes/physics.json"};

#include "platform/scene/TypeInfo.h"

namespace seam::test {

struct TestTypes {
  explicit TestTypes(void (*registerTypes)(TypeRegistry&)) {
    TypeRegistry::Global().Include(registerTypes);
  }
};

}  // namespace seam::test
