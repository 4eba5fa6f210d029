/*
 * Boot is run on an empty world with a content folder, a store and a hook that adds systems, and
 * the world is then checked for scenes, the given store and both kinds of systems. Booting closes
 * the set of systems, so whatever a game needs has to be added in the hook. The second test covers
 * adding a system twice.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/AudioBackend.h"
#include "platform/boot/Boot.h"
#include "platform/data/ContentLibrary.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/CameraRig.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/WorldStore.h"

namespace seam {
namespace {

class GameService : public WorldSystem {
 public:
  explicit GameService(World&) {}
};

TEST(BootTest, OpensTheProjectWithTheGivenStoreAndSealsTheSystems) {
  World world;
  auto store = std::make_shared<MemoryStore>();
  BootOptions options;
  options.content = SEAM_TEST_FIXTURES_DIR "/services";
  options.store = store;
  options.addSystems = [](World& w) { w.AddSystem<GameService>(); };
  Boot(world, options);

  EXPECT_GT(world.SceneCount(), 0);
  StoreOf(world).SetInt("k", 3);
  EXPECT_EQ(store->GetInt("k"), 3);
  EXPECT_NE(world.FindSystem<GameService>(), nullptr);
  EXPECT_NE(world.FindSystem<PhysicsSystem>(), nullptr);
  // Nothing is made on demand any more: a system nobody added is a set-up fault.
  class Unlisted : public WorldSystem {
   public:
    explicit Unlisted(World&) {}
  };
  EXPECT_THROW(world.GetSystem<Unlisted>(), std::logic_error);
  // A world can be booted only once.
  EXPECT_THROW(Boot(world, options), std::logic_error);
  world.LoadSceneNow(0);
  world.Step(1.0f / 60);
}

TEST(BootTest, ASystemIsAddedOnceOnly) {
  World world;
  AddEngineSystems(world);
  EXPECT_THROW(world.AddSystem<Input>(), std::logic_error);
  World other;
  // Before sealing, asking for a system creates it, so the engine's own attempt to add it then
  // counts as a second one.
  other.GetSystem<PhysicsSystem>();
  EXPECT_THROW(AddEngineSystems(other), std::logic_error);
}

}  // namespace
}  // namespace seam
