/*
 * Owns a tree of scene objects and carries their components through creation, activation, frames
 * and destruction. Components start in SyncComponent and end in DestroyComponentInternal, while
 * Step drives the hooks in between. Destruction has two phases: flags change at once, but memory
 * stays until FlushDestroyed, so loops over raw pointers survive a hook that destroys something.
 * Work done inside a build scope only queues objects, and the end of the outermost scope syncs
 * them, parents first. The frame and draw lists are caches of the tree that go stale when a
 * component starts or stops running.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <unordered_set>

#include "platform/scene/Registry.h"

namespace seam {

// The counter is shared by all worlds, so a type has the same slot number in each world's table.
// The atomic increment gives two threads that ask for different types different numbers.
size_t detail::NextWorldLocalKey() {
  static std::atomic<size_t> next{0};
  return next++;
}

World::World(uint64_t seed) : random_(seed) {}

// Tears down through the normal destroy path, so OnDisable and OnDestroy run while systems,
// routines and locals still exist. The lists that refer to components are emptied before objects_
// frees the memory.
World::~World() {
  pendingLoad_.reset();
  // Works on a copy, because destroy hooks may change roots_ and DestroyRoots erases from it.
  std::vector<SceneObject*> all = roots_;
  all.insert(all.end(), templates_.begin(), templates_.end());
  DestroyRoots(all);
  delayed_.clear();
  firstRuns_.clear();
  pendingSync_.clear();
  frameList_.clear();
  lateFrameList_.clear();
  for (auto& list : drawn_) list.clear();
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.clear();
  }
  objects_.clear();
}

// objects_ holds each object through its own allocation, so the returned reference stays valid
// when the vector grows. The caller must still link the object as a root, a template or a child.
SceneObject& World::NewObject(std::string name) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  return *objects_.back();
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  // The destroy walk of that tree has already passed, so a child added now would be missed by it.
  if (parent && parent->Owner().destroyed_) {
    throw std::logic_error("cannot create an object under destroyed object " +
                           parent->Owner().Name());
  }
  SceneObject& o = NewObject(std::move(name));
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
    // Only the parent's state counts here. Instantiate overwrites this value once it has copied
    // the template's own flag.
    o.activeInTree_ = parent->Owner().activeInTree_;
  } else {
    roots_.push_back(&o);
    o.activeInTree_ = true;
  }
  return o;
}

SceneObject& World::CreateTemplateRoot(std::string name) {
  SceneObject& o = NewObject(std::move(name));
  o.isTemplate_ = true;
  // Objects created below inherit this false from CreateObject, so QueueSync ignores them and
  // their components get no creation hooks.
  o.activeInTree_ = false;
  templates_.push_back(&o);
  return o;
}

// The mark goes on the topmost object because DoLoadScene looks only at roots. A load does not
// clear it, so the tree also stays through later loads.
void World::KeepAcrossLoads(SceneObject& object) {
  Transform* t = &object.GetTransform();
  while (t->Parent()) t = t->Parent();
  t->Owner().kept_ = true;
}

// ---- lifecycle ----

void World::QueueSync(SceneObject& o) {
  // An inactive object has nothing to start; UpdateActivation queues or syncs it when it becomes
  // active.
  if (o.activeInTree_) pendingSync_.push_back(Ref<SceneObject>(o));
}

void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Syncing may open nested scopes (copies made in OnCreate); take the list each round.
  while (!pendingSync_.empty()) {
    // buildDepth_ is 0 while hooks run, so a scope opened and closed inside a hook runs a whole
    // round of its own before this one goes on. Taking the list first keeps the two rounds apart.
    std::vector<Ref<SceneObject>> list = std::move(pendingSync_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    pendingSync_.clear();
    // The round's objects are marked, not kept in a set: a mark is one compare to read.
    const uint64_t pending = 2 * ++syncRounds_;
    // Each round has two marks: even for pending, odd for pending and taken as a top. In round 3
    // these are 6 and 7, and both give 7 after the | 1; marks 4 and 5 from round 2 give 5, so old
    // marks need no reset. All marks are read before the first hook runs, so a nested round may
    // overwrite them.
    auto isPending = [&](const SceneObject& o) { return (o.syncMark_ | 1) == (pending | 1); };
    for (const Ref<SceneObject>& r : list) {
      if (SceneObject* o = r.Get()) o->syncMark_ = pending;
    }
    // Walk each topmost pending subtree in tree order: parents before children, whatever
    // order the objects were queued in.
    auto hasPendingAncestor = [&](const SceneObject& o) {
      for (Transform* t = o.transform_.parent_; t; t = t->parent_) {
        if (isPending(t->Owner())) return true;
      }
      return false;
    };
    std::vector<SceneObject*> tops;
    for (const Ref<SceneObject>& r : list) {
      SceneObject* o = r.Get();
      // With parent A and child B queued as B, A, A, only the first A is taken: B has a pending
      // ancestor, and the second A already carries the odd mark.
      if (o && o->syncMark_ == pending && !hasPendingAncestor(*o)) {
        o->syncMark_ = pending + 1;  // taken: a second entry for it adds nothing
        tops.push_back(o);
      }
    }
    std::vector<Ref<SceneObject>> order;
    WalkTrees(tops, [&](SceneObject& o) {
      // The walk also passes through objects that were not queued, to reach queued ones below
      // them.
      if (isPending(o)) order.push_back(Ref<SceneObject>(o));
      return WalkResult::Continue;
    });
    for (const Ref<SceneObject>& r : order) {
      // Looked up again because a hook of an earlier object may have destroyed this one.
      if (SceneObject* o = r.Get()) SyncObject(*o);
    }
  }
}

void World::SyncObject(SceneObject& o) {
  // Walks by index and reads the size each time, since a hook may add a component and move the
  // vector's storage. Destroyed components keep their place until the flush, so indices do not
  // shift.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (o.destroyed_) return;
    SyncComponent(*o.components_[i]);
  }
}

// Brings one component in line with its flags, calling only the hooks for what changed, so a
// repeated call does no harm. Each flag is set before its hook, so that a hook which leads back
// here does not run the same hook twice.
void World::SyncComponent(Component& c) {
  if (c.destroyed_) return;
  SceneObject& o = *c.owner_;
  if (!o.activeInTree_) {
    if (c.running_) {
      c.running_ = false;
      RunningChanged(c);
      c.OnDisable();
    }
    // Hiding the object stops the component's routines. Switching off only the component, further
    // down, leaves them running.
    routines_.StopAll(&c);
    return;
  }
  // OnCreate needs an active object but not an enabled component, and runs once.
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
    if (c.destroyed_) return;
  }
  // Read after OnCreate, which may have disabled the component or hidden the object.
  bool want = c.enabled_ && o.activeInTree_ && !o.destroyed_;
  if (want && !c.running_) {
    c.running_ = true;
    RunningChanged(c);
    // A component that is switched off and on again before its first run keeps its single place in
    // the queue.
    if (!c.firstRunDone_ && !c.firstRunQueued_) {
      c.firstRunQueued_ = true;
      firstRuns_.push_back(Ref<Component>(c));
    }
    c.OnEnable();
  } else if (!want && c.running_) {
    c.running_ = false;
    RunningChanged(c);
    c.OnDisable();
  }
  // OnEnable or OnCreate may have hidden the object and still started a routine after that.
  if (!o.activeInTree_) routines_.StopAll(&c);
}

// Sets the flags of the whole subtree before any hook runs, so hooks see a consistent tree. A
// child whose own flag is off shields what is below it: showing P with child A off and grandchild
// B on changes only P.
void World::CollectActivation(SceneObject& o, bool active, std::vector<SceneObject*>& changed) {
  o.activeInTree_ = active;
  changed.push_back(&o);
  for (Transform* child : o.transform_.children_) {
    SceneObject& co = child->Owner();
    if (co.activeSelf_ && co.activeInTree_ != active && !co.destroyed_)
      CollectActivation(co, active, changed);
  }
}

void World::UpdateActivation(SceneObject& o) {
  if (o.destroyed_) return;
  Transform* parent = o.transform_.parent_;
  // A template root counts as having an inactive parent, so setting its own flag cannot activate
  // it.
  bool parentActive = parent ? parent->Owner().activeInTree_ : !o.isTemplate_;
  bool now = o.activeSelf_ && parentActive;
  if (now == o.activeInTree_) return;
  // One list per nesting depth (hooks show and hide other objects), kept between calls, so
  // showing and hiding allocate nothing once the lists have grown.
  if (activationDepth_ == activationLists_.size()) activationLists_.emplace_back();
  // Nested calls may append deeper lists while this reference is in use; appending to a deque does
  // not move its elements.
  std::vector<SceneObject*>& changed = activationLists_[activationDepth_];
  changed.clear();
  CollectActivation(o, now, changed);
  if (buildDepth_ > 0) {
    for (SceneObject* x : changed) QueueSync(*x);
    return;
  }
  // Restores the depth even when a hook throws. The outermost call uses list 0, and a call made
  // from one of its hooks uses list 1.
  struct Depth {
    size_t& depth;
    explicit Depth(size_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(activationDepth_);
  for (SceneObject* x : changed) {
    if (!x->destroyed_) SyncObject(*x);
  }
}

void World::DestroyComponentInternal(Component& c) {
  if (c.destroyed_) return;
  // Set before the hooks, so a hook that destroys its own component again returns at once.
  c.destroyed_ = true;
  if (c.running_) {
    c.running_ = false;
    RunningChanged(c);
    c.OnDisable();
  }
  // A component whose object was never active has not had OnCreate, so it gets no OnDestroy
  // either.
  if (c.created_) c.OnDestroy();
  routines_.StopAll(&c);
  c.MarkDead();
  hasDestroyed_ = true;
}

void World::Destroy(Component& component) {
  DestroyComponentInternal(component);
}

void World::RemoveRoot(SceneObject& o) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  templates_.erase(std::remove(templates_.begin(), templates_.end(), &o), templates_.end());
}

// Flags and collects the whole tree before any hook runs. A hook that destroys a descendant then
// does nothing more, and CreateObject refuses to add below these objects.
void World::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  std::vector<SceneObject*> tree;
  WalkTree(object, [&](SceneObject& o) {
    if (o.destroyed_) return WalkResult::SkipChildren;
    o.destroyed_ = true;
    tree.push_back(&o);
    return WalkResult::Continue;
  });
  for (SceneObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentInternal(*o->components_[i]);
  }
  for (SceneObject* o : tree) {
    o->activeInTree_ = false;
    o->MarkDead();
  }
  // Only the top is unlinked; the links inside the destroyed tree stay until its objects are freed
  // together.
  if (object.transform_.parent_) {
    object.transform_.DetachFromParent();
  } else if (!bulkDestroy_) {
    RemoveRoot(object);
  }
  hasDestroyed_ = true;
}

void World::DestroyRoots(const std::vector<SceneObject*>& roots) {
  // Removing each root from the list as it goes would cost a scan per root.
  bulkDestroy_ = true;
  for (SceneObject* r : roots) Destroy(*r);
  bulkDestroy_ = false;
  auto gone = [](const SceneObject* o) { return o->destroyed_; };
  // Erases by flag rather than by the given list, since a hook may have destroyed another root
  // while bulkDestroy_ held back its removal.
  std::erase_if(roots_, gone);
  std::erase_if(templates_, gone);
}

void World::FlushDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  for (auto& o : objects_) {
    if (o->destroyed_) continue;
    auto& comps = o->components_;
    comps.erase(
        std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->destroyed_; }),
        comps.end());
  }
  // Frame and draw lists may still hold pointers to components freed here. Those components
  // stopped running first, which marked their lists dirty, so the lists are rebuilt before they
  // are read.
  std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
}

// ---- scenes ----

void World::LoadScene(int index) {
  // A later request in the same frame replaces this one, and the index is checked only when the
  // load runs.
  pendingLoad_ = index;
}

void World::LoadSceneNow(int index) {
  // Drops a queued load, which would otherwise replace this scene in the next frame.
  pendingLoad_.reset();
  DoLoadScene(index);
}

void World::DoLoadScene(int index) {
  if (!sceneSource_) throw std::logic_error("no scene source to load a scene from");
  if (index < 0 || index >= sceneSource_->SceneCount()) {
    throw std::out_of_range("scene index " + std::to_string(index) +
                            " is outside the build list of " +
                            std::to_string(sceneSource_->SceneCount()));
  }
  // This and the checks above come before any teardown, so a throw leaves the old scene running.
  sceneSource_->PrepareScene(*this, index);
  std::vector<SceneObject*> old;
  for (SceneObject* r : roots_) {
    if (!r->kept_) old.push_back(r);
  }
  // Every component of the old scene is disabled before any is destroyed.
  WalkTrees(old, [&](SceneObject& o) {
    if (o.destroyed_) return WalkResult::SkipChildren;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.running_ && !c.destroyed_) {
        c.running_ = false;
        RunningChanged(c);
        c.OnDisable();
      }
    }
    return WalkResult::Continue;
  });
  DestroyRoots(old);
  // Set between teardown and build: hooks of the old scene still read the old index, hooks of the
  // new one read the new index.
  activeScene_ = index;
  BuildScope scope(*this);
  sceneSource_->BuildScene(*this, index);
}

// ---- the frame ----

void World::RunPendingFirstRuns() {
  // The two lists trade buffers, so that a frame's first runs allocate nothing once both
  // have grown; a first run may queue more, which run in the next round.
  std::vector<Ref<Component>> list;
  list.swap(firstRunsSpare_);
  while (!firstRuns_.empty()) {
    list.swap(firstRuns_);
    for (const Ref<Component>& r : list) {
      Component* c = r.Get();
      if (!c) continue;
      // Cleared even if the first run is skipped below, so that SyncComponent can queue the
      // component again.
      c->firstRunQueued_ = false;
      if (c->firstRunDone_) continue;
      if (!c->running_) continue;  // queued again when it is next enabled
      c->firstRunDone_ = true;
      c->OnFirstRun();
    }
    list.clear();
  }
  firstRunsSpare_.swap(list);
}

void World::RebuildFrameList() {
  if (!frameListDirty_) return;
  frameListDirty_ = false;
  frameList_.clear();
  lateFrameList_.clear();
  VisitActiveTree([this](const SceneObject& o) {
    for (const auto& c : o.components_) {
      if (!c->running_) continue;
      if (c->frameHooks_ & kOnFrameHook) frameList_.push_back(c.get());
      if (c->frameHooks_ & kOnLateFrameHook) lateFrameList_.push_back(c.get());
    }
    return false;
  });
}

// The returned list is the cache itself, so a later call may change its content.
const std::vector<Component*>& World::Drawn(DrawnKind kind) {
  if (drawnDirty_) {
    drawnDirty_ = false;
    for (auto& list : drawn_) list.clear();
    VisitActiveTree([this](const SceneObject& o) {
      for (const auto& c : o.components_) {
        if (c->running_ && c->drawnKind_ != DrawnKind::None)
          drawn_[static_cast<size_t>(c->drawnKind_)].push_back(c.get());
      }
      return false;
    });
  }
  return drawn_[static_cast<size_t>(kind)];
}

size_t World::FrameHookCount(FrameHooks hook) {
  RebuildFrameList();
  const std::vector<Component*>& list = hook == kOnLateFrameHook ? lateFrameList_ : frameList_;
  return static_cast<size_t>(
      std::count_if(list.begin(), list.end(), [](const Component* c) { return c->running_; }));
}

void World::Step(float frameSeconds) {
  ++frame_;
  // Hooks run by a scene load see the new frame number with the last frame's game time; the clock
  // is set again once time has advanced.
  routines_.SetClock(frame_, gameTime_);
  routines_.BeginFrame(frame_);

  step_ = FrameStep::SceneLoad;
  if (pendingLoad_) {
    int index = *pendingLoad_;
    // Cleared before loading, so a load requested by the new scene's hooks is kept for the next
    // frame.
    pendingLoad_.reset();
    DoLoadScene(index);
  }

  step_ = FrameStep::Time;
  unscaledFrameTime_ = frameSeconds;
  // A frame of 0.016 s at scale 0.5 counts as 0.008 s. At scale 0 game time and fixed steps stand
  // still, while OnFrame still runs.
  frameTime_ = frameSeconds * timeScale_;
  gameTime_ += frameTime_;
  routines_.SetClock(frame_, gameTime_);
  RunPendingFirstRuns();
  RunPosted();

  step_ = FrameStep::Input;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput(*this);

  step_ = FrameStep::FixedSteps;
  fixedAccumulator_ += frameTime_;
  int fixedSteps = 0;
  // A frame time of 0.05 s on an empty accumulator gives two steps and carries about 0.01 s over.
  // The small tolerance keeps rounding from delaying a step that is due, and may leave the
  // accumulator slightly below zero.
  while (fixedAccumulator_ + 1e-9 >= kFixedFrameTime) {
    // The limit covers 0.34 s. A frame of 1 s would need about 50 steps; 17 run and the rest is
    // dropped.
    if (fixedSteps == kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;  // a long stall drops the backlog instead of spiralling
      break;
    }
    fixedAccumulator_ -= kFixedFrameTime;
    ++fixedSteps;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(*this, kFixedFrameTime);
  }

  step_ = FrameStep::Frame;
  RunPendingFirstRuns();
  RebuildFrameList();
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    // The running check matters because an earlier hook in this loop may have stopped or destroyed
    // the component; its memory lasts until the flush.
    if (c->running_) c->OnFrame();  // every running component in the list has had its first run
  }

  step_ = FrameStep::Routines;
  routines_.ResumeFrameStep();
  FireDelayedCalls();

  step_ = FrameStep::LateFrame;
  // Gives components started by OnFrame, routines or delayed calls their first run before
  // OnLateFrame reaches them.
  RunPendingFirstRuns();
  RebuildFrameList();
  for (size_t i = 0; i < lateFrameList_.size(); ++i) {
    Component* c = lateFrameList_[i];
    if (c->running_) c->OnLateFrame();
  }

  step_ = FrameStep::DestroyFlush;
  // Runs after the loops over raw component pointers. What render systems or end-of-frame routines
  // destroy keeps its memory until the next frame's flush.
  FlushDestroyed();

  step_ = FrameStep::Render;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender(*this);

  step_ = FrameStep::EndOfFrame;
  routines_.ResumeEndOfFrame();
  step_ = FrameStep::None;
}

// ---- work from other threads ----

void World::Post(std::function<void()> work) {
  // Calling an empty function would throw in RunPosted, so it is not queued.
  if (!work) return;
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void World::RunPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (posted_.empty()) return;
    // The batch is taken under the lock but run without it, so posted work can call Post without
    // deadlock; what it posts waits for the next call.
    batch.swap(posted_);
  }
  for (size_t i = 0; i < batch.size(); ++i) {
    try {
      batch[i]();
    } catch (...) {
      // The work not yet run keeps its place ahead of anything posted since.
      std::lock_guard<std::mutex> lock(postedMutex_);
      // If A, B and C are queued, A posts D and B throws, the queue becomes C, D. B itself is not
      // tried again.
      posted_.insert(posted_.begin(),
                     std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                     std::make_move_iterator(batch.end()));
      throw;
    }
  }
}

// ---- delayed calls ----

void World::AddDelayedCall(Component& c, std::string_view method, float seconds) {
  const TypeInfo* type = TypeRegistry::Global().TypeOf(c);
  // Checked at request time, so a wrong name fails at the caller and not in a later frame.
  if (!type || !type->FindMethod(method, ArgKind::None)) {
    throw RegistryError("Invoke: no method \"" + std::string(method) +
                        "\" without arguments is registered on " +
                        (type ? type->name : std::string("this component")));
  }
  // The due time is in game time, so time scale stretches the delay and a scale of 0 holds it.
  delayed_.push_back(DelayedCall{Ref<Component>(c), std::string(method), gameTime_ + seconds,
                                 frame_, ++delayedSequence_});
}

void World::CancelDelayedCalls(const Component& c, std::optional<std::string_view> method) {
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    return d.target.Get() == &c && (!method || d.method == *method);
  });
}

bool World::HasDelayedCall(const Component& c, std::string_view method) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
    return d.target.Get() == &c && d.method == method;
  });
}

void World::FireDelayedCalls() {
  if (delayed_.empty()) return;
  std::vector<DelayedCall> due;
  std::vector<DelayedCall> keep;
  for (DelayedCall& d : delayed_) {
    if (!d.target) continue;  // lost with its component
    // A call waits for a later frame even with a delay of 0: requested in frame 10, it fires in
    // frame 11 at the earliest.
    if (d.frameBegan < frame_ && d.due <= gameTime_) {
      due.push_back(std::move(d));
    } else {
      keep.push_back(std::move(d));
    }
  }
  // Put back before any call is made, so that the called methods can add new delayed calls.
  delayed_ = std::move(keep);
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    // Equal due times fall back to request order, which std::sort alone would not keep.
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (DelayedCall& d : due) {
    Component* c = d.target.Get();
    // An earlier call in this batch may have destroyed the target.
    if (!c) continue;
    const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
    // Relies on AddDelayedCall having refused names that do not resolve, so neither lookup is
    // checked.
    type->FindMethod(d.method, ArgKind::None)->Invoke(*c, Argument::None());
  }
}

// ---- lookups ----

SceneObject* World::FindObject(std::string_view name) const {
  SceneObject* found = nullptr;
  VisitActiveTree([&](SceneObject& o) {
    if (o.Name() == name) found = &o;
    return found != nullptr;
  });
  return found;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  VisitActiveTree([&](SceneObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return false;
  });
  return out;
}

// ---- copies ----

SceneObject& World::Instantiate(const SceneObject& source, Transform* parent) {
  if (source.destroyed_)
    throw RefError("Instantiate: the template " + source.Name() + " was destroyed");
  BuildScope scope(*this);
  RemapContext remap;
  struct Pair {
    const Component* src;
    Component* dst;
    const TypeInfo* type;
  };
  std::vector<Pair> pairs;
  std::vector<SceneObject*> made;
  size_t count = 0;  // objects and components, so that the map never grows
  WalkTree(const_cast<SceneObject&>(source), [&](SceneObject& src) {
    if (src.destroyed_) return WalkResult::SkipChildren;
    count += 1 + src.components_.size();
    return WalkResult::Continue;
  });
  remap.map.Reserve(count);
  pairs.reserve(count);
  made.reserve(count);

  // Structure first, so that fields can refer to any copy in the tree.
  SceneObject* root = nullptr;
  WalkTree(const_cast<SceneObject&>(source), [&](SceneObject& src) {
    if (src.destroyed_) return WalkResult::SkipChildren;
    Transform* under = parent;
    if (&src != &source) {
      // The walk visits parents first, so the parent's copy is already in the map.
      under =
          &static_cast<SceneObject*>(*remap.map.Find(&src.transform_.parent_->Owner()))->transform_;
    }
    SceneObject& dst = CreateObject(src.Name(), under);
    if (!root) root = &dst;
    made.push_back(&dst);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    // Replaces the state CreateObject inherited. A source whose own flag is off gives an inactive
    // copy even under an active parent, and QueueSync then skips it until it is shown.
    dst.activeInTree_ = src.activeSelf_ && (under ? under->Owner().activeInTree_ : true);
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localRotation_ = src.transform_.localRotation_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    dst.transform_.MarkDirty();
    remap.map.Set(&src, &dst);
    for (const auto& c : src.components_) {
      if (c->destroyed_) continue;
      const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
      const Component& component = *c;
      // The registered type must match exactly, since create would otherwise build an object of a
      // different class than the source.
      if (!type || !type->create || typeid(component) != type->type) {
        throw RegistryError("Instantiate: component type " + std::string(typeid(component).name()) +
                            " of " + src.Name() + " is not registered");
      }
      std::unique_ptr<Component> copy = type->create();
      Component& d = *copy;
      d.owner_ = &dst;
      d.frameHooks_ = type->frameHooks;
      d.enabled_ = c->enabled_;
      dst.components_.push_back(std::move(copy));
      remap.map.Set(c.get(), &d);
      pairs.push_back({c.get(), &d, type});
    }
    return WalkResult::Continue;
  });
  for (const Pair& p : pairs) {
    // The map is complete by now, so a field of the first object can refer to a copy made last.
    CopyRegisteredFields(*p.type, const_cast<Component&>(*p.src), *p.dst, remap);
  }
  // The build scope's end runs the copies' hooks, parent before children.
  for (SceneObject* o : made) QueueSync(*o);
  return *root;
}

}  // namespace seam
