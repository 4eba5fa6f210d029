/*
 * Passes a component's enabling, routines and delayed calls on to its world, with the component
 * itself as the key.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  World& world = GetWorld();
  // During a build the whole owner is queued instead of syncing this component at once.
  if (world.buildDepth_ > 0) {
    world.QueueSync(*owner_);
  } else {
    world.SyncComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Only the object's state counts, so a disabled component can still start routines. A refused
  // routine's frame is freed unrun with the parameter.
  if (destroyed_ || !owner_->ActiveInTree()) return {};
  return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  GetWorld().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  GetWorld().Routines().StopAll(this);
}

void Component::Invoke(std::string_view method, float seconds) {
  GetWorld().AddDelayedCall(*this, method, seconds);
}

void Component::CancelInvoke(std::string_view method) {
  GetWorld().CancelDelayedCalls(*this, method);
}

void Component::CancelInvoke() {
  GetWorld().CancelDelayedCalls(*this, std::nullopt);
}

bool Component::IsInvoking(std::string_view method) const {
  return GetWorld().HasDelayedCall(*this, method);
}

}  // namespace seam
