#pragma once
// A test on a whole fixture project (tests/fixtures/<folder>) read from disk the way the game
// reads content/: its project applied, its first scene loaded, one frame run. Objects are found
// by their path of names from a root ("FinishArea/StreetModel/Jacket").

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/data/ContentFiles.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam {

class FixtureProjectTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void Open(const std::string& folder) {
    const std::string root = std::string(SEAM_TEST_FIXTURES_DIR) + "/" + folder;
    world.GetSystem<ContentLibrary>().SetFiles(std::make_shared<DiskContentFiles>(root));
    BeforeProject(root);
    Project::Load(world).Apply(world);
    world.LoadSceneNow(0);
    world.Step(kFrame);
  }
  // Systems the project's scenes expect before they load (an ad network), from the folder.
  virtual void BeforeProject(const std::string& /*root*/) {}

  SceneObject& Find(const std::string& path) { return test::Find(world, path); }
  // Steps frames until `done` holds, and fails the test if it does not within `seconds`.
  template <class Done>
  void StepUntil(Done done, float seconds) {
    for (int i = 0; i < seconds / kFrame && !done(); ++i) world.Step(kFrame);
    ASSERT_TRUE(done()) << "not reached within " << seconds << " s";
  }

  World world;
};

}  // namespace seam
