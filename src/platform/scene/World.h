#pragma once
// The world owns every scene object and runs the frame loop, in this order:
//  1. a scene load requested during the last frame; 2. time, pending first runs, then work
//     posted from other threads (Post), in post order; 3. input systems; 4. fixed steps (physics,
//     trigger contacts); 5. OnFrame;
//  6. routines waiting for the next frame or seconds, then due delayed calls; 7. OnLateFrame;
//  8. the destroy flush; 9. render systems; 10. routines waiting for the end of the frame.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Random.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TreeWalk.h"

namespace seam {

class World;

namespace detail {
size_t NextWorldLocalKey();
// A small dense number per type, for World::Local's table.
template <class T>
size_t WorldLocalKey() {
  static const size_t key = NextWorldLocalKey();
  return key;
}
}  // namespace detail

// The steps of one frame, in order (World::Step); None between frames.
enum class FrameStep : int {
  None = 0,
  SceneLoad = 1,     // a load requested during the last frame
  Time = 2,          // frame time, pending first runs, then work posted from other threads
  Input = 3,         // input systems
  FixedSteps = 4,    // physics and trigger contacts, 0.02 s each
  Frame = 5,         // OnFrame
  Routines = 6,      // routines waiting for the next frame or seconds, due delayed calls
  LateFrame = 7,     // OnLateFrame
  DestroyFlush = 8,  // memory of destroyed objects and components
  Render = 9,        // render systems
  EndOfFrame = 10,   // routines waiting for the end of the frame
};

// Builds the scenes of the build list by index (the scene-data loader implements it).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() const = 0;
  virtual std::string SceneName(int index) const = 0;
  // Called before the running scene is torn down: throws when scene `index` cannot be built,
  // so a broken scene file leaves the running scene in place.
  virtual void PrepareScene(World& /*world*/, int /*index*/) {}
  // Creates the scene's objects; the world opens a build scope around the call, so creation
  // hooks run after everything exists.
  virtual void BuildScene(World& world, int index) = 0;
};

// An engine service that takes part in the frame (input, physics, rendering).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnInput(World&) {}
  virtual void OnFixedStep(World&, float /*fixedFrameTime*/) {}
  virtual void OnRender(World&) {}
};

class World {
 public:
  static constexpr float kFixedFrameTime = 0.02f;
  static constexpr int kMaxFixedStepsPerFrame = 17;

  explicit World(uint64_t seed = 0x5EA111E);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active object in the active scene, as a root or under `parent`.
  SceneObject& CreateObject(std::string name = "Object", Transform* parent = nullptr);
  // A root that is never active in the tree: it holds a template tree (from a template file),
  // outlives scene loads and is only copied with Instantiate.
  SceneObject& CreateTemplateRoot(std::string name);
  // Copies a template tree from its registered fields; references inside the tree point to the
  // copies, references outside stay. The copy keeps the template's own active flag and local
  // placement, under `parent` (a root when null).
  SceneObject& Instantiate(const SceneObject& source, Transform* parent = nullptr);

  // Takes effect at once: OnDisable, OnDestroy, every Ref absent. Memory goes at the flush.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Marks a root (or the root above an object) to move into the next scene untouched.
  void KeepAcrossLoads(SceneObject& object);

  void Step(float frameSeconds);

  float FrameTime() const { return frameTime_; }
  float UnscaledFrameTime() const { return unscaledFrameTime_; }
  float FixedFrameTime() const { return kFixedFrameTime; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double GameTime() const { return gameTime_; }
  uint64_t FrameCount() const { return frame_; }
  // Which loop step is running (None between frames); systems use it to check the contract.
  FrameStep CurrentStep() const { return step_; }

  Random& GetRandom() { return random_; }
  LayerSettings& Layers() { return layers_; }
  const LayerSettings& Layers() const { return layers_; }
  RoutineScheduler& Routines() { return routines_; }

  void SetSceneSource(std::shared_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
  SceneSource* GetSceneSource() const { return sceneSource_.get(); }
  // Queued: the load runs at the start of the next frame.
  void LoadScene(int index);
  // Loads at once; used to open the first scene before the first frame.
  void LoadSceneNow(int index);
  int ActiveSceneIndex() const { return activeScene_; }
  int SceneCount() const { return sceneSource_ ? sceneSource_->SceneCount() : 0; }
  bool SceneLoadPending() const { return pendingLoad_.has_value(); }

  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // The first active object with this name, depth first over the roots.
  SceneObject* FindObject(std::string_view name) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const {
    for (SceneObject* r : roots_) {
      if (T* t = r->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }
  size_t ObjectCount() const { return objects_.size(); }
  // The running components drawn as `kind`, in scene order, for the front end's drawing: kept
  // as the frame lists are, rebuilt on first use after one starts or stops running or the
  // tree's order changes, so a frame that changes nothing finds them without a walk.
  const std::vector<Component*>& Drawn(DrawnKind kind);
  // How many components the frame would call the hook on now (kOnFrameHook or
  // kOnLateFrameHook): the running components whose type overrides it.
  size_t FrameHookCount(FrameHooks hook);

  // Systems take part in the frame in the order they were added: input, fixed-step and render
  // hooks run system by system in that order. Boot adds the engine's systems at start (see
  // platform/boot/Boot.h); a game service is added the same way, right after Boot.
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    if (FindSystem<S>())
      throw std::logic_error(std::string("system added twice: ") + typeid(S).name());
    auto owned = std::make_unique<S>(*this, std::forward<Args>(args)...);
    S& ref = *owned;
    systems_.push_back(std::move(owned));
    return ref;
  }
  void AddSystem(std::unique_ptr<WorldSystem> system) { systems_.push_back(std::move(system)); }
  // The system of type S. A booted world (SealSystems) has every system it will have and
  // refuses to make one here; a bare world (a small test world) makes it on first use.
  template <class S>
  S& GetSystem() {
    if (S* s = FindSystem<S>()) return *s;
    if (systemsSealed_) {
      throw std::logic_error(std::string("the world has no system ") + typeid(S).name() +
                             "; systems are added at start, before the first use");
    }
    return AddSystem<S>();
  }
  template <class S>
  S* FindSystem() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    }
    return nullptr;
  }
  // From now on GetSystem only finds systems; Boot calls it once the systems are in place.
  void SealSystems() { systemsSealed_ = true; }
  bool SystemsSealed() const { return systemsSealed_; }

  // This world's one value of type T, made on first use: the scene-wide singletons (Instance.h)
  // and the finders a folder hands to the folders below it live here, so two worlds side by
  // side share none of them.
  template <class T>
  T& Local() {
    size_t key = detail::WorldLocalKey<T>();
    if (key >= locals_.size()) locals_.resize(key + 1);
    if (!locals_[key]) locals_[key] = std::make_shared<T>();
    return *static_cast<T*>(locals_[key].get());
  }
  // The value when it was made, else null.
  template <class T>
  T* FindLocal() const {
    size_t key = detail::WorldLocalKey<T>();
    return key < locals_.size() ? static_cast<T*>(locals_[key].get()) : nullptr;
  }

  // Queues work to run on the main thread at the end of step 2 of the next frame (or of this
  // one, when step 2 has not run yet), in the order it was posted. Safe to call from any
  // thread; work posted while posted work runs waits for the next frame. Work still queued
  // when the world goes is dropped unrun.
  void Post(std::function<void()> work);

  // While a scope is open, creation and enable hooks wait; they run, parent before children
  // and component by component, when the outermost scope closes.
  class BuildScope {
   public:
    explicit BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }
    ~BuildScope() noexcept(false) { world_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  struct DelayedCall {
    Ref<Component> target;
    std::string method;
    double due = 0;
    uint64_t frameBegan = 0;
    uint64_t sequence = 0;
  };

  // Visits the objects active in the tree in scene order (depth first over the roots, parents
  // before children); stops when `visit` returns true.
  template <class Visit>
  void VisitActiveTree(Visit&& visit) const {
    WalkTrees(roots_, [&](SceneObject& o) {
      if (!o.activeInTree_) return WalkResult::SkipChildren;
      return visit(o) ? WalkResult::Stop : WalkResult::Continue;
    });
  }
  void EndBuild();
  void SyncComponent(Component& c);
  void SyncObject(SceneObject& o);
  void UpdateActivation(SceneObject& o);
  void CollectActivation(SceneObject& o, bool active, std::vector<SceneObject*>& changed);
  void QueueSync(SceneObject& o);
  void DestroyComponentInternal(Component& c);
  void RemoveRoot(SceneObject& o);
  void DestroyRoots(const std::vector<SceneObject*>& roots);
  void DoLoadScene(int index);
  void RunPendingFirstRuns();
  void RunPosted();
  void RebuildFrameList();
  // A component started or stopped running; the lists that hold its kind are built again.
  void RunningChanged(const Component& c) {
    if (c.frameHooks_) frameListDirty_ = true;
    if (c.drawnKind_ != DrawnKind::None) drawnDirty_ = true;
  }
  // Objects moved in the tree: every list in scene order is built again.
  void OrderChanged() {
    frameListDirty_ = true;
    drawnDirty_ = true;
  }
  void FireDelayedCalls();
  void FlushDestroyed();
  void AddDelayedCall(Component& c, std::string_view method, float seconds);
  void CancelDelayedCalls(const Component& c, std::optional<std::string_view> method);
  bool HasDelayedCall(const Component& c, std::string_view method) const;
  SceneObject& NewObject(std::string name);

  // Declared first, so it outlives the objects whose destroy hooks may still read it.
  std::vector<std::shared_ptr<void>> locals_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> templates_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  bool systemsSealed_ = false;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  // The running components whose type overrides OnFrame (OnLateFrame), in scene order; rebuilt
  // when a component with that hook starts or stops running or the tree's order changes.
  std::vector<Component*> frameList_;
  std::vector<Component*> lateFrameList_;
  bool frameListDirty_ = true;
  std::array<std::vector<Component*>, static_cast<size_t>(DrawnKind::Count)> drawn_;
  bool drawnDirty_ = true;
  bool hasDestroyed_ = false;
  std::vector<Ref<Component>> firstRuns_;
  std::vector<Ref<Component>> firstRunsSpare_;  // an empty buffer RunPendingFirstRuns reuses
  std::vector<Ref<SceneObject>> pendingSync_;
  uint64_t syncRounds_ = 0;  // EndBuild's rounds, for the objects' marks
  int buildDepth_ = 0;
  std::vector<DelayedCall> delayed_;
  uint64_t delayedSequence_ = 0;

  RoutineScheduler routines_;
  Random random_;
  LayerSettings layers_;
  std::shared_ptr<SceneSource> sceneSource_;
  std::optional<int> pendingLoad_;
  int activeScene_ = -1;

  uint64_t frame_ = 0;
  FrameStep step_ = FrameStep::None;
  double gameTime_ = 0;
  double fixedAccumulator_ = 0;
  float frameTime_ = 0;
  float unscaledFrameTime_ = 0;
  float timeScale_ = 1;
  bool bulkDestroy_ = false;
  // Scratch lists of UpdateActivation, one per nesting depth; a deque keeps them in place.
  std::deque<std::vector<SceneObject*>> activationLists_;
  size_t activationDepth_ = 0;
};

}  // namespace seam
