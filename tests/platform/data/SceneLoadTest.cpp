/*
 * Checks how JSON scenes, templates, assets and a project document become live objects, and how
 * those objects are copied and replaced. A test hands its documents to the fixture under paths,
 * loads a scene through content() or the world's scene source, then finds objects by name.
 * References in the data go by id, so many checks compare addresses to prove which object was
 * reached. files->reads shows when a document is read again. HookCounter::created is static and
 * outlives a test, so it is set to 0 before a load is measured.
 */
#include <gtest/gtest.h>

#include "SceneDataFixture.h"
#include "platform/core/Log.h"
#include "platform/data/Project.h"
#include "platform/data/SceneLoader.h"

namespace seam {

// A component that counts its creation hooks, to see when a load runs them.
class HookCounter : public Component {
 public:
  static inline int created = 0;
  void OnCreate() override { ++created; }
};
void RegisterHookCounter(TypeRegistry& types) {
  RegisterComponent<HookCounter, Component>(types, "HookCounter");
}

// This file's own types, in the program's list (SceneDataTypes.cpp).
void RegisterSceneLoadTestTypes(TypeRegistry& types) {
  RegisterHookCounter(types);
}

namespace {

// A holder and its child that between them set many kinds of field. The holder's Probe names child
// and childProbe before the document reaches them, so references can only be resolved once those
// later entries exist. Bindings come in three forms: no argument, a stored argument, and dynamic,
// which takes the value given to Invoke.
constexpr const char* kEveryKind = R"json({
  "objects": [
    {"id": "holder", "name": "Holder", "tag": "Player", "layer": 3, "active": true,
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "Probe", "id": "probe", "fields": {
         "i": -7, "f": 2.5, "d": 0.125, "b": true, "s": "hello", "mood": "Angry",
         "v": [1, -2, 3.5], "q": [0, 0, 0, 1], "c": "#FF000080",
         "object": {"ref": "child"}, "other": {"ref": "childProbe"},
         "prefab": {"template": "templates/piece.json"},
         "step": {"count": 4, "marker": {"ref": "child"}, "weights": [0.5, 1]},
         "steps": [{"count": 1}, {"count": 2, "marker": {"ref": "holder"}}],
         "triple": [7, 8, 9],
         "objects": [{"ref": "child"}, null, {"ref": "holder"}],
         "onPing": [{"target": "childProbe", "method": "Ping"},
                    {"target": "childProbe", "method": "Add", "arg": 5},
                    {"target": "child", "method": "SetActive", "arg": false}],
         "onValue": [{"target": "childProbe", "method": "Scale", "dynamic": true},
                     {"target": "childProbe", "method": "Say", "arg": "hi"},
                     {"target": "childProbe", "method": "Point", "arg": {"ref": "holder"}},
                     {"target": "childProbe", "method": "SetFlag", "arg": true}],
         "tint": "materials/red.json"}}
     ],
     "children": [
       {"id": "child", "name": "Child", "components": [
         {"type": "Probe", "id": "childProbe", "enabled": false, "fields": {"q": [0, 180, 0]}},
         {"type": "Marker"}]}
     ]}
  ]
})json";

constexpr const char* kPiece = R"json({"objects": [{"name": "Piece", "active": false,
  "components": [{"type": "Marker"}]}]})json";

constexpr const char* kRed =
    R"json({"type": "Tint", "fields": {"color": [1, 0, 0], "strength": 0.5}})json";

class SceneLoadTest : public SceneDataTest {
 protected:
  // GoogleTest runs this before each test body. The scene refers to the other two documents by
  // these exact paths, so renaming one here means changing the JSON as well.
  void SetUp() override {
    Add("scenes/every.json", kEveryKind);
    Add("templates/piece.json", kPiece);
    Add("materials/red.json", kRed);
  }
};

// Takes the tree the Probe belongs to, so one set of checks serves both the loaded objects and a
// copy: references must point at the holder and child passed in. A failed ASSERT leaves just this
// helper, and the calling test goes on.
void ExpectEveryKind(Probe& p, SceneObject& holder, SceneObject& child) {
  EXPECT_EQ(p.i, -7);
  EXPECT_FLOAT_EQ(p.f, 2.5f);
  EXPECT_DOUBLE_EQ(p.d, 0.125);
  EXPECT_TRUE(p.b);
  EXPECT_EQ(p.s, "hello");
  EXPECT_EQ(p.mood, Mood::Angry);
  EXPECT_EQ(p.v, Vec3(1, -2, 3.5f));
  // The data holds #FF000080: FF is 255 / 255 = 1 for red, and the last pair, 80, is 128 / 255,
  // about 0.502, for alpha.
  EXPECT_EQ(p.c, Rgba(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(p.object.Get(), &child);
  EXPECT_EQ(p.other.Get(), child.GetComponent<Probe>());
  ASSERT_TRUE(p.prefab);
  EXPECT_EQ(p.prefab.Get()->Name(), "Piece");
  EXPECT_EQ(p.step.count, 4);
  EXPECT_EQ(p.step.marker.Get(), &child);
  EXPECT_EQ(p.step.weights, (std::vector<float>{0.5f, 1}));
  ASSERT_EQ(p.steps.size(), 2u);
  EXPECT_EQ(p.steps[0].count, 1);
  EXPECT_EQ(p.steps[0].marker.Get(), nullptr);
  EXPECT_EQ(p.steps[1].marker.Get(), &holder);
  EXPECT_EQ(p.triple, (std::array<int, 3>{7, 8, 9}));
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0].Get(), &child);
  // A null entry keeps its place in the list; dropping it would move the holder from index 2 to 1.
  EXPECT_EQ(p.objects[1].Get(), nullptr);
  EXPECT_EQ(p.objects[2].Get(), &holder);
  EXPECT_EQ(p.onPing.BindingCount(), 3u);
  EXPECT_EQ(p.onValue.BindingCount(), 4u);
  ASSERT_TRUE(p.tint);
  EXPECT_EQ(p.tint->color, Rgba(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(p.tint->strength, 0.5f);
}

TEST_F(SceneLoadTest, EveryFieldKindLoadsAndSurvivesACopy) {
  std::vector<SceneObject*> roots = content().LoadScene("scenes/every.json");
  ASSERT_EQ(roots.size(), 1u);
  SceneObject& holder = *roots[0];
  EXPECT_EQ(holder.Name(), "Holder");
  EXPECT_EQ(holder.Tag(), "Player");
  EXPECT_EQ(holder.Layer(), 3);
  EXPECT_EQ(holder.GetTransform().LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(holder.GetTransform().LocalScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(holder.GetTransform().LocalEulerAngles().y, 90, 1e-3);
  SceneObject& child = holder.GetTransform().Child(0).Owner();
  EXPECT_EQ(child.Name(), "Child");
  EXPECT_FALSE(child.GetComponent<Probe>()->Enabled());
  // Three numbers for q are read as Euler angles, here [0, 180, 0]; the holder's Probe gives four,
  // the quaternion itself.
  EXPECT_NEAR(child.GetComponent<Probe>()->q.EulerAngles().y, 180, 1e-3);
  ExpectEveryKind(*holder.GetComponent<Probe>(), holder, child);

  // A copy is built from the same registered fields; references into the tree follow it.
  SceneObject& copy = world.Instantiate(holder);
  SceneObject& copyChild = copy.GetTransform().Child(0).Owner();
  // Passing the copy and its own child makes the address checks fail if a reference still led to
  // the original tree.
  ExpectEveryKind(*copy.GetComponent<Probe>(), copy, copyChild);
  // The asset is shared, not cloned: both handles compare equal.
  EXPECT_EQ(copy.GetComponent<Probe>()->tint, holder.GetComponent<Probe>()->tint);
}

TEST_F(SceneLoadTest, BindingsCallTheirMethodsWithTheirArguments) {
  content().LoadScene("scenes/every.json");
  Probe& p = *Find("Holder").GetComponent<Probe>();
  Probe& target = *p.other;
  // The last onPing binding deactivates the child. The onValue bindings that follow still reach
  // its Probe, so an inactive target does get its calls.
  p.onPing.Invoke();
  // 0.25 goes to Scale alone, the binding marked dynamic; Say, Point and SetFlag use the arguments
  // stored in the data.
  p.onValue.Invoke(0.25f);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Ping", "Add 5", "Scale 0.250000", "Say hi",
                                                    "Point Holder", "SetFlag true"}));
  EXPECT_FALSE(target.Owner().ActiveSelf());  // the engine's own SetActive
}

TEST_F(SceneLoadTest, TemplatesAndAssetsAreReadOncePerPath) {
  Add("scenes/two.json", R"json({"objects": [
    {"name": "A", "components": [{"type": "Probe", "fields": {
      "prefab": {"template": "templates/piece.json"}, "tint": "materials/red.json"}}]},
    {"name": "B", "components": [{"type": "Probe", "fields": {
      "prefab": {"template": "templates/piece.json"}, "tint": "materials/red.json"}}]}]})json");
  content().LoadScene("scenes/two.json");
  // Loading again means eight uses of the two paths in total: two prefabs and two tints per load,
  // over two loads. They cost one read for the template and one for the asset, which with two
  // scene reads makes 4.
  content().LoadScene("scenes/two.json");
  Probe& a = *Find("A").GetComponent<Probe>();
  Probe& b = *Find("B").GetComponent<Probe>();
  EXPECT_EQ(a.prefab.Get(), b.prefab.Get());
  EXPECT_TRUE(a.prefab.Get()->IsTemplate());
  EXPECT_EQ(a.tint, b.tint);
  // The scene at each load (no load keeps its document), the template and the asset once each.
  EXPECT_EQ(files->reads, 4);
  // The template root holds the file's root object: its flag, its components.
  EXPECT_FALSE(a.prefab.Get()->ActiveSelf());
  EXPECT_NE(a.prefab.Get()->GetComponent<Marker>(), nullptr);
}

TEST_F(SceneLoadTest, CopiesRemapInsideReferencesKeepOutsideOnesAndResetRuntimeState) {
  Add("scenes/pool.json", R"json({"objects": [
    {"id": "outside", "name": "Outside"},
    {"id": "pooled", "name": "Pooled", "active": false, "components": [
      {"type": "Probe", "id": "pooledProbe", "fields": {
        "object": {"ref": "pooledChild"}, "objects": [{"ref": "outside"}],
        "onPing": [{"target": "pooledChild", "method": "SetActive", "arg": false},
                   {"target": "outsideProbe", "method": "Ping"}]}}],
     "children": [{"id": "pooledChild", "name": "PooledChild"}]},
    {"name": "Spawner", "components": [{"type": "Probe", "fields": {"prefab": {"ref": "pooled"}}}]},
    {"name": "OutsideProbe", "components": [{"type": "Probe", "id": "outsideProbe"}]}]})json");
  content().LoadScene("scenes/pool.json");
  SceneObject& pooled = *Find("Spawner").GetComponent<Probe>()->prefab.Get();
  ASSERT_EQ(pooled.Name(), "Pooled");
  // Set on the live object and not through its data; a copy that took over the current value would
  // show 42 instead of 0.
  pooled.GetComponent<Probe>()->runtimeCounter = 42;

  SceneObject& copy = world.Instantiate(pooled);
  Probe& p = *copy.GetComponent<Probe>();
  SceneObject& copyChild = copy.GetTransform().Child(0).Owner();
  EXPECT_FALSE(copy.ActiveSelf());  // the template's own flag
  EXPECT_EQ(p.object.Get(), &copyChild);
  EXPECT_EQ(p.objects[0].Get(), &Find("Outside"));
  EXPECT_EQ(p.runtimeCounter, 0);
  p.onPing.Invoke();
  EXPECT_FALSE(copyChild.ActiveSelf());
  // The source's child stays active, which shows that the copied binding was aimed at the copy's
  // child.
  EXPECT_TRUE(pooled.GetTransform().Child(0).Owner().ActiveSelf());
  EXPECT_EQ(Find("OutsideProbe").GetComponent<Probe>()->calls, std::vector<std::string>{"Ping"});
}

TEST_F(SceneLoadTest, InstancesPlaceTemplateCopiesWithOverrides) {
  Add("templates/level.json", R"json({"objects": [{"name": "Level", "position": [0, 0, 5],
    "children": [{"name": "Track", "components": [{"type": "Marker"}]}]}]})json");
  Add("scenes/levels.json", R"json({"objects": [
    {"id": "first", "instance": "templates/level.json"},
    {"instance": "templates/level.json", "name": "Second", "position": [0, 0, 50], "active": false},
    {"name": "Pointer", "components": [{"type": "Probe", "fields": {"object": {"ref": "first"}}}]}]})json");
  content().LoadScene("scenes/levels.json");
  // The id on the instance entry stands for the root of the placed copy, so a reference reaches it
  // like an ordinary object.
  SceneObject& first = *Find("Pointer").GetComponent<Probe>()->object;
  EXPECT_EQ(first.Name(), "Level");
  EXPECT_FALSE(first.IsTemplate());
  EXPECT_EQ(first.GetTransform().LocalPosition(), Vec3(0, 0, 5));
  EXPECT_NE(first.GetComponentInChildren<Marker>(), nullptr);
  SceneObject* second = nullptr;
  for (SceneObject* r : world.Roots()) {
    if (r->Name() == "Second") second = r;
  }
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->ActiveSelf());
  // The override replaces the template's position: 50, not 5 + 50.
  EXPECT_EQ(second->GetTransform().LocalPosition(), Vec3(0, 0, 50));
}

TEST_F(SceneLoadTest, ProjectScenesLoadByIndexAndKeptObjectsMoveAcross) {
  // Layer names take their index from the list, empty ones included, so Player is 3 and Track is
  // 4. The noContact pair stops Player from touching Player but leaves Player and Track alone.
  Add("project.json", R"json({"scenes": ["scenes/a.json", "scenes/b.json"],
    "layers": ["Default", "", "", "Player", "Track"], "noContact": [["Player", "Player"]]})json");
  Add("scenes/a.json", R"json({"objects": [
    {"name": "Ads", "components": [{"type": "Probe"}], "children": [{"name": "Banner"}]},
    {"name": "Runner", "layer": "Player", "components": [{"type": "HookCounter"}]},
    {"name": "Next", "components": [{"type": "SceneLoader", "id": "loader"},
      {"type": "Probe", "fields": {"onPing": [{"target": "loader", "method": "LoadScene", "arg": 1}]}}]}]})json");
  Add("scenes/b.json", R"json({"objects": [{"name": "Finish", "layer": "Track"}]})json");

  Project project = Project::Load(world, "project.json");
  project.Apply(world);
  EXPECT_EQ(world.SceneCount(), 2);
  // The name is the path without folder and extension: scenes/b.json gives b.
  EXPECT_EQ(world.GetSceneSource()->SceneName(1), "b");
  EXPECT_FALSE(world.Layers().CanTouch(3, 3));
  EXPECT_TRUE(world.Layers().CanTouch(3, 4));

  HookCounter::created = 0;
  // Earlier reads are in the count already, so the load is measured as a difference.
  const int reads = files->reads;
  world.LoadSceneNow(0);
  EXPECT_EQ(files->reads, reads + 1);  // checked before the old scene goes, built from that read
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  EXPECT_EQ(HookCounter::created, 1);
  EXPECT_EQ(Find("Runner").Layer(), 3);
  // This reference and adsProbe are used again after the scene change, which works because the
  // object is kept; Runner is gone by then.
  SceneObject& ads = Find("Ads");
  Probe& adsProbe = *ads.GetComponent<Probe>();
  adsProbe.runtimeCounter = 9;
  world.KeepAcrossLoads(ads.GetTransform().Child(0).Owner());  // keeps the whole root

  Find("Next").GetComponent<Probe>()->onPing.Invoke();
  EXPECT_EQ(world.ActiveSceneIndex(), 0);  // queued for the next frame
  world.Step(1 / 60.0f);
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_EQ(world.FindObject("Runner"), nullptr);
  EXPECT_EQ(Find("Finish").Layer(), 4);
  EXPECT_EQ(&Find("Ads"), &ads);
  EXPECT_EQ(adsProbe.runtimeCounter, 9);  // moved over untouched
  EXPECT_NE(world.FindObject("Banner"), nullptr);
}

TEST_F(SceneLoadTest, SceneLoaderIgnoresAnIndexOutsideTheBuildList) {
  Add("scenes/b.json",
      R"json({"objects": [{"name": "Only", "components": [{"type": "SceneLoader"}]}]})json");
  // A build list of one scene, so 0 is the sole valid index.
  world.SetSceneSource(std::make_shared<ProjectScenes>(std::vector<std::string>{"scenes/b.json"}));
  world.LoadSceneNow(0);
  Log::Capture log;
  Find("Only").GetComponent<SceneLoader>()->LoadScene(3);
  EXPECT_FALSE(world.SceneLoadPending());
  EXPECT_TRUE(log.Contains("LoadScene: no scene 3 in a build list of 1"));
  // Asks for the scene now active, index 0, which is valid, so this time a load is queued.
  Find("Only").GetComponent<SceneLoader>()->ReloadScene();
  EXPECT_TRUE(world.SceneLoadPending());
}

}  // namespace
}  // namespace seam
