#pragma once
// World set-up in one place: the engine's systems in their frame order, the store, the content
// folder and the project. The headless run, the window, the autopilot and tests that want a
// whole game world all start here.
//
//   seam::World world(seed);
//   seam::BootOptions options;
//   options.store = std::make_shared<seam::SqliteStore>(path);
//   seam::Boot(world, options);   // then world.LoadSceneNow(0)
//
// A game service that takes part in the frame is added with world.AddSystem<S>() before Boot
// seals the world (BootOptions::addSystems) or right after it.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/data/ContentFiles.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"

namespace seam {

class InputSource;

struct BootOptions {
  // Where scene data is read: `files` when set, else the folder `content`, else the default
  // content folder (DiskContentFiles::DefaultRoot()).
  std::shared_ptr<const ContentFiles> files;
  std::filesystem::path content;
  // The player's progress; null keeps a fresh store in memory.
  std::shared_ptr<KeyValueStore> store;
  // This frame's touches and mouse; null keeps the input system's own empty source.
  std::shared_ptr<InputSource> input;
  // Reads project.json (layers, collision matrix, build list) and applies it to the world.
  // Throws SceneDataError when the project file does not fit.
  bool loadProject = true;
  // Adds further systems after the engine's, before the world is sealed.
  std::function<void(World&)> addSystems;
};

// The engine's scene-data types, folder by folder: scene (in every registry from the start),
// render, ui, audio, physics, data. The app's list of the game's folders starts with this one:
//   TypeRegistry::Global().Include(RegisterPlatformTypes);
void RegisterPlatformTypes(TypeRegistry& types);

// The engine's systems, once each, in the order the frame calls them: content (no frame
// hooks), input (step 3), physics (step 4), the camera brain, then audio (both step 9, the
// camera placed before the listener follows it). A world that has any of them already is
// refused (std::logic_error).
void AddEngineSystems(World& world);

// Adds the engine's systems, then BootOptions::addSystems, seals the world's systems, sets the
// store, input and content files and, when asked, applies the project. Call once, on a new
// world, before any object exists.
void Boot(World& world, const BootOptions& options = {});

}  // namespace seam
