/*
 * Checks the order in which a World calls component hooks, and what becomes of objects, references
 * and singletons when they are hidden, destroyed, copied or replaced by a scene load. Recorder
 * components write their hooks as text into a journal owned by the fixture, and the tests compare
 * it with an exact expected sequence. Setup writes to the same journal, so tests clear it before
 * the step they want to look at. Create, enable, disable and destroy hooks run inside the call
 * that causes them, unless a BuildScope or a hidden object holds them back; first-run and frame
 * hooks wait for Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Instance.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "support/TestTypes.h"

namespace seam {

// Records every hook into a shared journal as "<name>.<Hook>".
class Recorder : public Component {
 public:
  std::string label = "r";
  Ref<SceneObject> link;
  // Null means hooks go unrecorded. It is not a registered field, so a copy made by Instantiate
  // starts with null here.
  std::vector<std::string>* journal = nullptr;
  // Has to be set in the AddComponent callback: on an active object OnCreate has already run by
  // the time AddComponent returns.
  bool destroySelfOnCreate = false;
  bool spawnChildOnFrame = false;
  int frames = 0;

  void Note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
  void OnCreate() override {
    Note("OnCreate");
    if (destroySelfOnCreate) GetWorld().Destroy(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnFirstRun() override { Note("OnFirstRun"); }
  void OnFrame() override {
    ++frames;
    Note("OnFrame");
    if (spawnChildOnFrame) {
      // Cleared before the child is made, so one request gives one child instead of a new one each
      // frame. The child's own flag starts false, so it spawns nothing itself.
      spawnChildOnFrame = false;
      SceneObject& o = GetWorld().CreateObject("spawned", &GetTransform());
      o.AddComponent<Recorder>([&](Recorder& r) {
        // The right-hand label is the spawning recorder's, so "a" names its child "a+".
        r.label = label + "+";
        r.journal = journal;
      });
    }
  }
  void OnLateFrame() override { Note("OnLateFrame"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
};

void RegisterRecorder(TypeRegistry& types) {
  // Registered fields are what Instantiate carries into a copy. The copy test relies on frames and
  // journal being left out here.
  RegisterComponent<Recorder, Component>(types, "Recorder")
      .Field("label", &Recorder::label)
      .Field("link", &Recorder::link)
      .Method("Ping", &Recorder::Ping);
}

class Solo : public Component, public Singleton<Solo> {
 public:
  // With no removal argument, a later instance in the same world loses just this component and its
  // object stays.
  void OnCreate() override { ClaimInstance(*this); }
};
void RegisterSolo(TypeRegistry& types) {
  RegisterComponent<Solo, Component>(types, "Solo");
}

// A singleton whose later instances take their whole object with them.
class SoloObject : public Component, public Singleton<SoloObject> {
 public:
  void OnCreate() override { ClaimInstance(*this, InstanceRemoval::Object); }
};
void RegisterSoloObject(TypeRegistry& types) {
  RegisterComponent<SoloObject, Component>(types, "SoloObject");
}

// Adds nothing of its own, so whatever a lookup by Recorder or for Ping finds on it comes through
// the base type.
class Special : public Recorder {};
void RegisterSpecial(TypeRegistry& types) {
  RegisterComponent<Special, Recorder>(types, "Special");
}

// This file's own types, registered once by its tests.
void RegisterLifecycleTestTypes(TypeRegistry& types) {
  // Must come before RegisterSpecial, because registering a type whose base is not yet known
  // throws RegistryError.
  RegisterRecorder(types);
  RegisterSolo(types);
  RegisterSoloObject(types);
  RegisterSpecial(types);
}

namespace {

using Journal = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the world and destroyed after it.
  test::TestTypes types{RegisterLifecycleTestTypes};
  // Sets label and journal in the callback, which runs before OnCreate. Setting them on the
  // returned reference would lose the OnCreate and OnEnable of an active object.
  Recorder& Add(SceneObject& o, const std::string& label) {
    return o.AddComponent<Recorder>([&](Recorder& r) {
      r.label = label;
      r.journal = &journal;
    });
  }
  Journal journal;  // outlives the world, whose teardown still writes to it
  World world;
};

TEST_F(LifecycleTest, BuildScopeRunsCreateAndEnableParentFirstThenFirstRunsInFrame) {
  {
    // Holds back the hooks until the closing brace. The child's component is added first, yet the
    // parent's run first, so tree order decides between objects and order of adding within one
    // object.
    World::BuildScope scope(world);
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent.GetTransform());
    Add(child, "c");
    Add(parent, "p1");
    Add(parent, "p2");
    EXPECT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal, (Journal{"p1.OnCreate", "p1.OnEnable", "p2.OnCreate", "p2.OnEnable",
                              "c.OnCreate", "c.OnEnable"}));
  journal.clear();
  // Step finishes each phase for all three recorders before the next phase starts, rather than
  // taking one recorder through all its hooks.
  world.Step(1.0f / 60);
  EXPECT_EQ(journal,
            (Journal{"p1.OnFirstRun", "p2.OnFirstRun", "c.OnFirstRun", "p1.OnFrame", "p2.OnFrame",
                     "c.OnFrame", "p1.OnLateFrame", "p2.OnLateFrame", "c.OnLateFrame"}));
}

TEST_F(LifecycleTest, ShowingHiddenSubtreeCreatesOnceAndHidingAncestorDisablesOnly) {
  SceneObject& root = world.CreateObject("root");
  root.SetActive(false);
  SceneObject& child = world.CreateObject("child", &root.GetTransform());
  Recorder& c = Add(child, "c");
  EXPECT_TRUE(journal.empty());  // not created while hidden
  root.SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.OnCreate", "c.OnEnable"}));
  journal.clear();
  root.SetActive(false);
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
  EXPECT_TRUE(child.ActiveSelf());  // the child's own flag never changes
  EXPECT_FALSE(child.ActiveInTree());
  journal.clear();
  // Creation happened at the first showing, so this one brings OnEnable alone.
  root.SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.OnEnable"}));
  journal.clear();
  // Writes the single OnDisable expected below. Hiding and showing the root then adds nothing,
  // because the component itself is switched off.
  c.SetEnabled(false);
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyInsideCreateSkipsEnableAndFirstRun) {
  SceneObject& o = world.CreateObject("o");
  o.AddComponent<Recorder>([&](Recorder& r) {
    r.label = "x";
    r.journal = &journal;
    r.destroySelfOnCreate = true;
  });
  // A surviving component would get OnFirstRun and OnFrame here.
  world.Step(0.016f);
  EXPECT_EQ(journal, (Journal{"x.OnCreate", "x.OnDestroy"}));
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, ComponentMadeDuringFrameFirstRunsBeforeLateFrameAndFramesNextFrame) {
  SceneObject& o = world.CreateObject("o");
  Recorder& r = Add(o, "a");
  // Gets a's own OnFirstRun out of the way before the journal is cleared.
  world.Step(0.016f);
  journal.clear();
  r.spawnChildOnFrame = true;
  world.Step(0.016f);
  // The child is created and enabled inside a's OnFrame. Its first run falls between the frame and
  // late-frame passes, so it joins the late pass but misses this frame's OnFrame.
  EXPECT_EQ(journal, (Journal{"a.OnFrame", "a+.OnCreate", "a+.OnEnable", "a+.OnFirstRun",
                              "a.OnLateFrame", "a+.OnLateFrame"}));
  journal.clear();
  world.Step(0.016f);
  EXPECT_EQ(journal, (Journal{"a.OnFrame", "a+.OnFrame", "a.OnLateFrame", "a+.OnLateFrame"}));
}

TEST_F(LifecycleTest, RefReadsAbsentAfterDestroyAndDerefThrows) {
  SceneObject& o = world.CreateObject("o");
  Recorder& r = Add(o, "r");
  Ref<Recorder> ref(r);
  Ref<SceneObject> objRef(o);
  // The hooks run and both refs turn absent at once, while the memory stays until the flush in
  // Step. After that flush, o and r must not be used.
  world.Destroy(o);
  EXPECT_EQ(journal, (Journal{"r.OnCreate", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_THROW(ref->Ping(), RefError);
  world.Step(0.016f);  // the flush frees the memory; the Ref stays absent
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, CopyRemapsInnerReferencesKeepsOuterOnesAndResetsUnregisteredState) {
  SceneObject& outside = world.CreateObject("outside");
  SceneObject& tmpl = world.CreateObject("tmpl");
  SceneObject& inner = world.CreateObject("inner", &tmpl.GetTransform());
  Recorder& a = Add(tmpl, "a");
  // Points inside the copied tree, so the copy's link must lead to the copy's own inner object.
  // The link of b points outside and must stay as it is.
  a.link = Ref<SceneObject>(inner);
  a.frames = 42;  // not a registered field
  Recorder& b = Add(inner, "b");
  b.link = Ref<SceneObject>(outside);
  tmpl.SetActive(false);
  // Drops the create, enable and disable hooks written by the setup above.
  journal.clear();

  SceneObject& copy = world.Instantiate(tmpl);
  EXPECT_FALSE(copy.ActiveSelf());  // keeps the template's own flag
  EXPECT_TRUE(journal.empty());
  copy.SetActive(true);
  Recorder* ca = copy.GetComponent<Recorder>();
  ASSERT_NE(ca, nullptr);
  // Asserted, not expected, because Child(0) below needs a child to exist.
  ASSERT_EQ(copy.GetTransform().ChildCount(), 1u);
  SceneObject& copyInner = copy.GetTransform().Child(0).Owner();
  EXPECT_EQ(ca->link.Get(), &copyInner);
  EXPECT_EQ(copyInner.GetComponent<Recorder>()->link.Get(), &outside);
  EXPECT_EQ(ca->frames, 0);
  EXPECT_EQ(ca->journal, nullptr);
  EXPECT_EQ(ca->label, "a");
}

// Builds scene i as two objects, each with one recorder labelled "s<i>a" / "s<i>b".
class CodeScenes : public SceneSource {
 public:
  explicit CodeScenes(Journal& journal) : journal_(journal) {}
  int SceneCount() const override { return 2; }
  std::string SceneName(int index) const override { return "scene" + std::to_string(index); }
  void BuildScene(World& world, int index) override {
    for (const char* suffix : {"a", "b"}) {
      world.CreateObject(suffix).AddComponent<Recorder>([&](Recorder& r) {
        r.label = "s" + std::to_string(index) + suffix;
        r.journal = &journal_;
      });
    }
  }

 private:
  // Held by reference, so it must outlive the recorders built here: they still write to it when
  // the world is torn down.
  Journal& journal_;
};

TEST_F(LifecycleTest, SceneLoadDisablesThenDestroysOldSceneAndKeepsMarkedRoots) {
  world.SetSceneSource(std::make_shared<CodeScenes>(journal));
  world.LoadSceneNow(0);
  SceneObject& kept = world.CreateObject("kept");
  Recorder& keeper = Add(kept, "k");
  world.KeepAcrossLoads(kept);
  // Frames the keeper for the first time, so its count is 1 before the load.
  world.Step(0.016f);
  journal.clear();

  // Only queues the load: scene 0 stays active until the next Step, unlike with LoadSceneNow.
  world.LoadScene(1);
  EXPECT_TRUE(world.SceneLoadPending());
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  world.Step(0.016f);
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_EQ(world.SceneCount(), 2);
  Journal expected{"s0a.OnDisable",  "s0b.OnDisable", "s0a.OnDestroy", "s0b.OnDestroy",
                   "s1a.OnCreate",   "s1a.OnEnable",  "s1b.OnCreate",  "s1b.OnEnable",
                   "s1a.OnFirstRun", "s1b.OnFirstRun"};
  // Compares the first ten entries. Frame hooks of the new scene and of the keeper follow them in
  // the same Step.
  Journal head(journal.begin(), journal.begin() + static_cast<long>(expected.size()));
  EXPECT_EQ(head, expected);
  EXPECT_TRUE(keeper.IsAlive());
  // One frame before the load and one in the Step that performed it make 2.
  EXPECT_EQ(keeper.frames, 2);  // moved over untouched: no hooks, still framed
  EXPECT_THROW(world.LoadSceneNow(5), std::out_of_range);
}

TEST_F(LifecycleTest, LaterSingletonRemovesItselfAndSlotEmptiesWithItsObject) {
  SceneObject& first = world.CreateObject("first");
  Solo& s1 = first.AddComponent<Solo>();
  SceneObject& second = world.CreateObject("second");
  // The slot is taken, so this instance removes itself during its own OnCreate; the returned
  // reference is therefore not kept.
  second.AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(world), &s1);
  EXPECT_EQ(second.GetComponent<Solo>(), nullptr);
  EXPECT_TRUE(second.IsAlive());
  // Empties the slot at once, without a Step, so the next Solo can claim it.
  world.Destroy(first);
  EXPECT_EQ(Solo::Instance(world), nullptr);
  Solo& s3 = second.AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(world), &s3);

  world.CreateObject("a").AddComponent<SoloObject>();
  SceneObject& b = world.CreateObject("b");
  // Taken before the component is added, since b itself may not be used once its object is gone.
  Ref<SceneObject> bRef(b);
  b.AddComponent<SoloObject>();
  EXPECT_FALSE(bRef);  // the later instance removed its whole object
}

TEST_F(LifecycleTest, EachWorldKeepsItsOwnSingleton) {
  World other;
  Solo& mine = world.CreateObject("mine").AddComponent<Solo>();
  SceneObject& theirs = other.CreateObject("theirs");
  Solo& theirSolo = theirs.AddComponent<Solo>();
  // The second world's instance neither removes the first's nor itself.
  EXPECT_EQ(Solo::Instance(world), &mine);
  EXPECT_EQ(Solo::Instance(other), &theirSolo);
  EXPECT_EQ(theirs.GetComponent<Solo>(), &theirSolo);
  // Steps both worlds while each slot is filled, so the checks that follow also cover worlds that
  // have run.
  world.Step(0.02f);
  other.Step(0.02f);
  other.Destroy(theirs);
  EXPECT_EQ(Solo::Instance(other), nullptr);
  EXPECT_EQ(Solo::Instance(world), &mine);
  // A later instance in the emptied world claims that world's slot only.
  Solo& again = other.CreateObject("again").AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(other), &again);
  EXPECT_EQ(Solo::Instance(world), &mine);
}

TEST_F(LifecycleTest, ComponentLookupsWalkTreeAndMatchBaseTypes) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& mid = world.CreateObject("mid", &root.GetTransform());
  SceneObject& leaf = world.CreateObject("leaf", &mid.GetTransform());
  Special& special = leaf.AddComponent<Special>();
  Recorder& top = Add(root, "top");
  EXPECT_EQ(leaf.GetComponent<Recorder>(), &special);  // a derived type matches its base
  EXPECT_EQ(mid.GetComponentInChildren<Special>(), &special);
  EXPECT_EQ(leaf.GetComponentInParent<Solo>(), nullptr);
  // The search starts at mid, which has no recorder, and goes up to the root.
  EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &top);
  // Counts the root's own Recorder and the Special two levels down.
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
  mid.SetActive(false);
  // Hiding mid makes leaf inactive in the tree, and inactive objects are skipped unless true is
  // passed.
  EXPECT_EQ(root.GetComponentInChildren<Special>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Special>(true), &special);
  EXPECT_EQ(TypeRegistry::Global().TypeOf(special)->Base()->name, "Recorder");
  EXPECT_NE(TypeRegistry::Global().Find("Special")->FindMethod("Ping"), nullptr);  // inherited
}

}  // namespace
}  // namespace seam
