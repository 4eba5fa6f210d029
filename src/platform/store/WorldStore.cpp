/*
 * Keeps each world's store in a slot of its own table; the first StoreOf on an empty slot fills
 * it, and later calls share that store.
 */
#include "platform/store/WorldStore.h"

#include "platform/store/MemoryStore.h"

namespace seam {

namespace {
struct StoreSlot {
  std::shared_ptr<KeyValueStore> store;
};
}  // namespace

KeyValueStore& StoreOf(World& world) {
  StoreSlot& slot = world.Local<StoreSlot>();
  if (!slot.store) slot.store = std::make_shared<MemoryStore>();
  return *slot.store;
}

void SetStore(World& world, std::shared_ptr<KeyValueStore> store) {
  world.Local<StoreSlot>().store = std::move(store);
}

}  // namespace seam
