/*
 * Brings a new world to the point where a scene can be loaded. The order of steps matters: systems
 * are added while the world is still open, then sealed, and only then fetched with GetSystem to be
 * given their sources. The project is applied last, once the content files have been chosen.
 */
#include "platform/boot/Boot.h"

#include <stdexcept>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/RegisterTypes.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/data/RegisterTypes.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/CameraRig.h"
#include "platform/render/RegisterTypes.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/RegisterTypes.h"

namespace seam {

void RegisterPlatformTypes(TypeRegistry& types) {
  types.Include(render::RegisterTypes);
  types.Include(ui::RegisterTypes);
  types.Include(audio::RegisterTypes);
  types.Include(physics::RegisterTypes);
  types.Include(data::RegisterTypes);
}

void AddEngineSystems(World& world) {
  world.AddSystem<ContentLibrary>();
  world.AddSystem<Input>();
  world.AddSystem<PhysicsSystem>();
  world.AddSystem<CameraBrain>();
  world.AddSystem<AudioSystem>();
}

void Boot(World& world, const BootOptions& options) {
  // Both checks come before the first change, so a refused call leaves the world as it was.
  if (world.SystemsSealed()) throw std::logic_error("Boot: the world was booted already");
  if (world.ObjectCount() != 0) throw std::logic_error("Boot: the world has objects already");
  AddEngineSystems(world);
  if (options.addSystems) options.addSystems(world);
  world.SealSystems();
  if (options.store) SetStore(world, options.store);
  if (options.input) world.GetSystem<Input>().SetSource(options.input);
  auto& content = world.GetSystem<ContentLibrary>();
  // The library's constructor has already set files at the default root. SetFiles replaces them
  // and empties its caches, so nothing loaded during addSystems outlives the switch.
  if (options.files) {
    content.SetFiles(options.files);
  } else {
    content.SetFiles(std::make_shared<DiskContentFiles>(
        options.content.empty() ? DiskContentFiles::DefaultRoot() : options.content));
  }
  if (options.loadProject) Project::Load(world, "project.json").Apply(world);
}

}  // namespace seam
