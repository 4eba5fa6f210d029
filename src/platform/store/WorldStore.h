#pragma once
// The key-value store a world's game code reads and writes, kept in the world's own table
// (World::Local), so the scene knows nothing of stores. The boot hands over the app's store
// (BootOptions::store); a world that was given none (tests, tools) uses a fresh in-memory one.

#include <memory>

#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"

namespace seam {

KeyValueStore& StoreOf(World& world);
void SetStore(World& world, std::shared_ptr<KeyValueStore> store);

}  // namespace seam
