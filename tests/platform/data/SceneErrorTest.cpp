/*
 * Feeds malformed scene, template, asset and project texts to the loader and compares the
 * diagnostics word for word, with file, line and column. Each table row goes through two stages: a
 * load that must throw and build nothing, then a check in a second world that must report the same
 * list. The single tests cover what a row can't: a scene already present or running when a load
 * fails, nesting depth, and project files. Positions count from 1, so moving a character in a JSON
 * text moves the expected column.
 */
#include <gtest/gtest.h>

#include "SceneDataFixture.h"
#include "platform/data/Project.h"

namespace seam {
namespace {

// One row: a text that must fail and the exact diagnostics it gives. They are compared as a
// vector, so their order matters too.
struct BrokenFile {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  const char* text;  // the file broken.json
  // Formatted as path:line:column, then the place in the document and the text. A fault inside a
  // template comes before the message of the file that uses it.
  std::vector<std::string> messages;
};

// gtest makes a new fixture for each row, so no row sees another's cache or objects.
class BrokenFileTest : public SceneDataTest, public ::testing::WithParamInterface<BrokenFile> {
 protected:
  void SetUp() override {
    // a.json and b.json name each other, which makes the loop a -> b -> a. It is found while b
    // loads, so b reports the loop first, then a and the broken file each report that the template
    // they use does not load.
    Add("templates/a.json", R"json({"objects": [{"components": [{"type": "Probe", "fields":
      {"prefab": {"template": "templates/b.json"}}}]}]})json");
    Add("templates/b.json", R"json({"objects": [{"components": [{"type": "Probe", "fields":
      {"prefab": {"template": "templates/a.json"}}}]}]})json");
    // Two roots, where a template must hold exactly one.
    Add("templates/two.json", R"json({"objects": [{"name": "A"}, {"name": "B"}]})json");
    // A valid record, but a Step where the tint field wants a Tint, so only the type is wrong.
    Add("materials/red.json", R"json({"type": "Step", "fields": {}})json");
  }
};

TEST_P(BrokenFileTest, FailsWholeWithItsMessages) {
  const BrokenFile& c = GetParam();
  Add("broken.json", c.text);
  size_t before = world.ObjectCount();
  // Fails too if the load succeeds, since LoadErrors then returns an empty list.
  EXPECT_EQ(LoadErrors("broken.json"), c.messages);
  EXPECT_EQ(world.Roots().size(), 0u);
  // Template roots of templates that loaded stay cached; nothing of the broken file is built.
  EXPECT_LE(world.ObjectCount(), before + 1);
  // A check reports the same, without building; a fresh library reads the templates again.
  World other;
  ContentLibrary& fresh = other.GetSystem<ContentLibrary>();
  // Shares the file map but not the cache, so template faults are found again from the text.
  fresh.SetFiles(files);
  std::vector<std::string> checked;
  for (const Diagnostic& d : fresh.Check("broken.json")) checked.push_back(d.Format());
  // Compares order as well as content, so the check must report faults in the same order as the
  // load.
  EXPECT_EQ(checked, c.messages);
  EXPECT_EQ(other.Roots().size(), 0u);
}

// A column points at the part at fault: an unknown or repeated key at the key, a bad value at the
// value. In {"objects": [{"nmae": the key starts at column 15. Unknown keys of a scene object come
// before its bad values, while a record's faults follow the text. Binding faults that need no id
// lookup come before those that do, so onPing[2] and onPing[6] precede onPing[0]. Keys are
// compared after decoding, so one spelled with an escaped letter still counts as name, and a third
// name is reported again.
const BrokenFile kBrokenFiles[] = {
    {"NotJson",
     "{\"objects\": [\n  {\"name\": \"A\",, }\n]}",
     {"broken.json:2:16: error: not valid JSON: syntax error while parsing object key - "
      "unexpected ','; expected string literal"}},
    {"NotAnObject",
     "[1, 2]",
     {"broken.json:1:1: error: expected an object with a list of \"objects\", found a list of 2 "
      "items"}},
    {"UnknownObjectKey",
     R"json({"objects": [{"nmae": "A"}]})json",
     {"broken.json:1:15: error: objects[0]: unknown key 'nmae' (expected one of id, name, active, "
      "tag, layer, position, rotation, scale, components, children, instance)"}},
    {"UnknownType",
     R"json({"objects": [{"components": [{"type": "Rocket"}]}]})json",
     {"broken.json:1:39: error: objects[0].components[0].type: unknown component type 'Rocket'"}},
    {"AbstractType",
     R"json({"objects": [{"components": [{"type": "Component"}]}]})json",
     {"broken.json:1:39: error: objects[0].components[0].type: the component type 'Component' is "
      "abstract and cannot be made"}},
    {"UnknownField",
     R"json({"objects": [{"components": [{"type": "Marker", "fields": {"speed": 1}}]}]})json",
     {"broken.json:1:60: error: objects[0].components[0].fields.speed: Marker has no field 'speed' "
      "(its fields: none)"}},
    {"WrongValueTypes",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {
  "i": "three",
  "f": true,
  "v": [1, "2", 3],
  "c": "#12345",
  "mood": "Sleepy",
  "triple": [1, 2],
  "step": {"count": 1.5, "colour": 1}}}]}]})json",
     {"broken.json:2:8: error: objects[0].components[0].fields.i: expected an integer, found the "
      "string \"three\"",
      "broken.json:3:8: error: objects[0].components[0].fields.f: expected a number, found true",
      "broken.json:4:12: error: objects[0].components[0].fields.v[1]: expected a number, found "
      "the string \"2\"",
      "broken.json:5:8: error: objects[0].components[0].fields.c: expected a colour [r, g, b] or "
      "[r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\", found the string \"#12345\"",
      "broken.json:6:11: error: objects[0].components[0].fields.mood: expected a Mood value name "
      "(Calm, Angry), found the string \"Sleepy\"",
      "broken.json:7:13: error: objects[0].components[0].fields.triple: expected a list of 3 "
      "items, found a list of 2 items",
      "broken.json:8:21: error: objects[0].components[0].fields.step.count: expected an integer, "
      "found the number 1.5",
      "broken.json:8:26: error: objects[0].components[0].fields.step.colour: Step has no field "
      "'colour' (its fields: count, marker, weights)"}},
    {"IntegerOutOfRange",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {"i": 3000000000}}]}]})json",
     {"broken.json:1:64: error: objects[0].components[0].fields.i: expected an integer, found the "
      "number 3000000000, which is out of range"}},
    {"DanglingId",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {"object": {"ref": "ghost"}}}]}]})json",
     {"broken.json:1:77: error: objects[0].components[0].fields.object: no object or component "
      "has the id 'ghost' in this file"}},
    {"DuplicateId",
     R"json({"objects": [{"id": "a"}, {"id": "a"}]})json",
     {"broken.json:1:34: error: objects[1].id: the id 'a' is used twice in this file"}},
    {"DuplicateKey",
     R"json({"objects": [{"name": "A", "name": "B"}]})json",
     {"broken.json:1:28: error: objects[0]: the key 'name' appears twice"}},
    {"DuplicateKeysInLargeObject",
     R"json({"objects": [{"id": "a", "name": "A", "tag": "t", "layer": 0, "active": true, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "components": [], "children": [], "n\u0061me": "B", "tag": "u", "layer": 1, "active": false, "scale": [2, 2, 2], "position": [1, 1, 1], "name": "C"}]})json",
     {"broken.json:1:179: error: objects[0]: the key 'name' appears twice",
      "broken.json:1:197: error: objects[0]: the key 'tag' appears twice",
      "broken.json:1:209: error: objects[0]: the key 'layer' appears twice",
      "broken.json:1:221: error: objects[0]: the key 'active' appears twice",
      "broken.json:1:238: error: objects[0]: the key 'scale' appears twice",
      "broken.json:1:258: error: objects[0]: the key 'position' appears twice",
      "broken.json:1:281: error: objects[0]: the key 'name' appears twice"}},
    {"WrongReferenceTypes",
     R"json({"objects": [{"id": "o", "components": [{"type": "Marker", "id": "m"},
  {"type": "Probe", "fields": {"other": {"ref": "m"}, "object": {"ref": "m"}, "prefab": {"ref": "m"}}}]}]})json",
     {"broken.json:2:49: error: objects[0].components[1].fields.other: expected a reference to "
      "Probe, found the Marker component 'm'",
      "broken.json:2:73: error: objects[0].components[1].fields.object: expected a reference to a "
      "scene object, found the Marker component 'm'",
      "broken.json:2:97: error: objects[0].components[1].fields.prefab: expected an object to "
      "copy, found the Marker component 'm'"}},
    {"TemplateContainsItself",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/a.json"}}}]}]})json",
     {"templates/b.json:2:31: error: objects[0].components[0].fields.prefab: the template "
      "templates/a.json contains itself (templates/a.json -> templates/b.json -> "
      "templates/a.json)",
      "templates/a.json:2:31: error: objects[0].components[0].fields.prefab: the template "
      "templates/b.json does not load",
      "broken.json:1:82: error: objects[0].components[0].fields.prefab: the template "
      "templates/a.json does not load"}},
    {"MissingTemplateFile",
     R"json({"objects": [{"instance": "templates/none.json"}]})json",
     {"broken.json:1:27: error: objects[0].instance: the template file templates/none.json "
      "cannot be read"}},
    {"TemplateWithTwoRoots",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/two.json"}}}]}]})json",
     {"templates/two.json:1:13: error: objects: a template file holds exactly one root object, "
      "found 2",
      "broken.json:1:82: error: objects[0].components[0].fields.prefab: the template "
      "templates/two.json does not load"}},
    {"AssetOfAnotherType",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {"tint": "materials/red.json"}}]}]})json",
     {"broken.json:1:67: error: objects[0].components[0].fields.tint: expected a Tint asset, but "
      "materials/red.json holds a Step"}},
    {"MissingAssetFile",
     R"json({"objects": [{"components": [{"type": "Probe", "fields": {"tint": "materials/none.json"}}]}]})json",
     {"broken.json:1:67: error: objects[0].components[0].fields.tint: the asset file "
      "materials/none.json cannot be read"}},
    {"UnknownLayer",
     R"json({"objects": [{"layer": "Water"}]})json",
     {"broken.json:1:24: error: objects[0].layer: unknown layer 'Water' (the project names "
      "Default)"}},
    {"BadBindings",
     R"json({"objects": [{"id": "o", "components": [{"type": "Probe", "id": "p", "fields": {
  "onPing": [{"target": "p", "method": "Fly"},
             {"target": "p", "method": "Add", "arg": "x"},
             {"target": "p", "method": "Scale", "dynamic": true},
             {"target": "o", "method": "SetActive"},
             {"target": "p", "method": "Point", "arg": {"ref": "p"}},
             {"target": "nobody", "method": "Ping"},
             {"method": "Ping"}]}}]}]})json",
     {"broken.json:4:60: error: objects[0].components[0].fields.onPing[2].dynamic: only a "
      "SceneEvent<float> passes its own value",
      "broken.json:8:14: error: objects[0].components[0].fields.onPing[6].target: a binding "
      "needs a \"target\" id",
      "broken.json:2:40: error: objects[0].components[0].fields.onPing[0].method: Probe 'p' has "
      "no method 'Fly' (its methods: Ping, SetFlag, Add, Scale, Say, Point, SetEnabled)",
      "broken.json:3:54: error: objects[0].components[0].fields.onPing[1].arg: the method 'Add' "
      "of Probe takes an int argument, found the string \"x\"",
      "broken.json:5:40: error: objects[0].components[0].fields.onPing[3].method: the method "
      "'SetActive' of SceneObject takes a bool argument, found no argument",
      "broken.json:6:64: error: objects[0].components[0].fields.onPing[4].arg: the method 'Point' "
      "takes a SceneObject, found the Probe component 'p'",
      "broken.json:7:25: error: objects[0].components[0].fields.onPing[5].target: no object or "
      "component has the id 'nobody' in this file"}},
    // Quoted input is escaped: no raw control, hiding or invalid bytes reach a terminal.
    {"QuotedInputIsEscaped",
     R"json({"objects": [{"id": "a\u0007b", "layer": "Pl\u001b[2Jyer", "na\nme": 1,
  "components": [{"type": "Rocket\u202e"}]}, {"id": "a\u0007b"}]})json",
     {"broken.json:1:60: error: objects[0]: unknown key 'na\\nme' (expected one of id, name, "
      "active, tag, layer, position, rotation, scale, components, children, instance)",
      "broken.json:1:42: error: objects[0].layer: unknown layer 'Pl\\x1b[2Jyer' (the project "
      "names Default)",
      "broken.json:2:27: error: objects[0].components[0].type: unknown component type "
      "'Rocket\\u{202e}'",
      "broken.json:2:53: error: objects[1].id: the id 'a\\x07b' is used twice in this file"}},
    {"InvalidUtf8IsEscaped",
     "{\"objects\": [{\"name\": \"bad \xff\xfe\"}]}",
     {"broken.json:1:28: error: not valid JSON: syntax error while parsing value - invalid "
      "string: ill-formed UTF-8 byte; last read: '\"bad \\xff'"}},
    {"LongValueIsCut",
     R"json({"objects": [{"components": [{"type": "RocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocket"}]}]})json",
     {"broken.json:1:39: error: objects[0].components[0].type: unknown component type "
      "'RocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRocketRo... "
      "(84 bytes)'"}},
};

// Names each test after its row, so a failure shows DanglingId, for example, instead of a number.
INSTANTIATE_TEST_SUITE_P(Table, BrokenFileTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDataTest, AMissingSceneFileIsReported) {
  EXPECT_EQ(LoadErrors("scenes/none.json"),
            std::vector<std::string>{"scenes/none.json:1:1: error: the file cannot be read"});
}

TEST_F(SceneDataTest, AFailedLoadLeavesTheSceneAsItWas) {
  Add("good.json", R"json({"objects": [{"name": "Kept"}]})json");
  // The first object is valid and the fault sits in the second, so building objects as they are
  // read would leave Fresh behind.
  Add("bad.json",
      R"json({"objects": [{"name": "Fresh"}, {"components": [{"type": "Nope"}]}]})json");
  // Loads first, so there is a scene that the failed load could clear or add to.
  content().LoadScene("good.json");
  EXPECT_FALSE(LoadErrors("bad.json").empty());
  // ASSERT, because the next line indexes the first root.
  ASSERT_EQ(world.Roots().size(), 1u);
  EXPECT_EQ(world.Roots()[0]->Name(), "Kept");
  EXPECT_EQ(world.ObjectCount(), 1u);
}

// A chain of only-children far past the document's nesting limit is refused where the limit
// is passed, without any walk down the chain.
TEST_F(SceneDataTest, DocumentNestingPastTheLimitIsRefusedWhereItIsPassed) {
  std::string text = "{\"objects\": [";
  // Each round opens an object and a list, so with the leaf the text nests 2 + 2 * 20000 + 1 =
  // 40003 levels.
  for (int i = 0; i < 20000; ++i) text += "{\"children\": [";
  text += "{\"name\": \"Leaf\"}";
  // Closes what the first loop opened; the text is well formed, so depth is its only fault.
  for (int i = 0; i < 20000; ++i) text += "]}";
  Add("deep.json", text + "]}");
  // Two levels open before the chain and two more with each object, so the 1001st bracket is
  // the { of the 500th object, at column 14 + 499 * 14.
  const std::vector<std::string> expected = {
      "deep.json:1:7000: error: lists and objects nest more than 1000 levels deep"};
  EXPECT_EQ(LoadErrors("deep.json"), expected);
  std::vector<std::string> checked;
  // Reuses the library that just failed, so the failure must be reported again and not lost.
  for (const Diagnostic& d : content().Check("deep.json")) checked.push_back(d.Format());
  EXPECT_EQ(checked, expected);
}

// The game opens the first scene of the list, so a project without one is refused where the
// list is, by the check and by the load that starts a run.
TEST_F(SceneDataTest, AProjectWithoutScenesIsRefusedAtItsList) {
  Add("project.json", "{\"layers\": [\"Default\"],\n \"scenes\": []}");
  const std::string expected =
      "project.json:2:12: error: scenes: expected at least one scene file (the game opens the "
      "first)";
  std::vector<std::string> checked;
  for (const Diagnostic& d : Project::Check(world, "project.json")) checked.push_back(d.Format());
  EXPECT_EQ(checked, std::vector<std::string>{expected});
  try {
    Project::Load(world, "project.json");
    // Reached only when Load returns; without it a load that wrongly succeeds would pass.
    ADD_FAILURE() << "a project without scenes loaded";
  } catch (const SceneDataError& e) {
    // With a single diagnostic, what() is that diagnostic's formatted text.
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

TEST_F(SceneDataTest, ProjectFileFaultsAreReported) {
  // Five faults in one text, to show that reading goes on after each. The repeated layer name does
  // not stop Player from counting as known in noContact, so only Water is reported there.
  Add("project.json", R"json({"scenes": ["scenes/none.json", 3],
  "layers": ["Default", "Player", "Player"], "noContact": [["Player", "Water"]], "extra": 1})json");
  std::vector<std::string> messages;
  for (const Diagnostic& d : Project::Check(world, "project.json")) messages.push_back(d.Format());
  // The unknown key comes first though it stands last in the text; the rest follow in the order
  // scenes, layers, noContact.
  EXPECT_EQ(
      messages,
      (std::vector<std::string>{
          "project.json:2:82: error: unknown key 'extra' (expected one of scenes, layers, "
          "noContact)",
          "project.json:1:13: error: scenes[0]: the scene file scenes/none.json cannot be read",
          "project.json:1:33: error: scenes[1]: expected the path of a scene file, found the "
          "number 3",
          "project.json:2:35: error: layers[2]: the layer name 'Player' is used twice",
          "project.json:2:71: error: noContact[0][1]: expected a layer named in \"layers\", "
          "found the string \"Water\""}));
  EXPECT_THROW(Project::Load(world, "project.json"), SceneDataError);
}

}  // namespace
}  // namespace seam

namespace seam {
namespace {

TEST_F(SceneDataTest, ABrokenNextSceneLeavesTheRunningSceneInPlace) {
  Add("project.json", R"json({"scenes": ["scenes/a.json", "scenes/b.json"]})json");
  Add("scenes/a.json", R"json({"objects": [{"name": "Runner"}]})json");
  Add("scenes/b.json",
      R"json({"objects": [{"name": "Finish", "components": [{"type": "Nope"}]}]})json");
  // Succeeds although scene b names an unknown type: loading the project does not report that, so
  // the fault shows only when scene b is due. The file has no layers key, which is allowed.
  Project::Load(world, "project.json").Apply(world);
  world.LoadSceneNow(0);
  SceneObject& runner = *world.FindObject("Runner");
  // A Ref can be tested after its object is gone; the plain reference could not.
  Ref<SceneObject> runnerRef(runner);
  // Only queues the scene; the load, and so its failure, comes inside the next Step.
  world.LoadScene(1);
  EXPECT_THROW(world.Step(1 / 60.0f), SceneDataError);
  EXPECT_TRUE(runnerRef);  // the running scene was not torn down for a file that cannot load
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  // A second throw here would fail the test, so the failed request must not be tried again.
  world.Step(1 / 60.0f);  // and the world carries on
  EXPECT_EQ(world.FindObject("Runner"), &runner);
}

}  // namespace
}  // namespace seam
