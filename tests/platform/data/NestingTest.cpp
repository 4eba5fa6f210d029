#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneDataFixture.h"
#include "platform/scene/TreeWalk.h"

namespace seam {
namespace {

// `depth` objects, each the only child of the one before; the innermost is `inner`.
std::string Chain(int depth, const std::string& inner = R"({"name": "Leaf"})") {
  std::string text = R"({"objects": [)";
  for (int i = 1; i < depth; ++i) text += R"({"children": [)";
  text += inner;
  for (int i = 1; i < depth; ++i) text += "]}";
  return text + "]}";
}

int DepthOf(SceneObject& object) {
  int depth = 1;
  for (Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) ++depth;
  return depth;
}

// "file:line:column" and the message of a formatted fault, leaving out its field path, which
// at these depths is long and cut.
struct Fault {
  std::string where, message;
  bool operator==(const Fault&) const = default;
  friend void PrintTo(const Fault& f, std::ostream* out) { *out << f.where << " " << f.message; }
};
Fault Split(const std::string& formatted) {
  size_t error = formatted.find(": error: ");
  size_t message = formatted.find(": ", error + 9);
  return {formatted.substr(0, error), formatted.substr(message + 2)};
}

class NestingTest : public SceneDataTest {
 protected:
  std::vector<std::string> Checked(const std::string& path) {
    World other;
    ContentLibrary& fresh = other.GetSystem<ContentLibrary>();
    fresh.SetFiles(files);
    std::vector<std::string> out;
    for (const Diagnostic& d : fresh.Check(path)) out.push_back(d.Format());
    return out;
  }
};

const char kTooDeep[] =
    "objects nest more than 128 levels deep (the objects of templates placed by \"instance\" "
    "count)";

// Each level opens with {"children": [ (14 characters) after {"objects": [ (13).
std::string LevelAt(const std::string& file, int level) {
  return file + ":1:" + std::to_string(13 + (level - 1) * 14 + 1);
}

TEST_F(NestingTest, ObjectsPastTheLimitAreRefusedAtTheFirstOneTooDeep) {
  Add("deep.json", Chain(300));
  std::vector<std::string> errors = LoadErrors("deep.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Split(errors[0]), (Fault{LevelAt("deep.json", 129), kTooDeep}));
  EXPECT_EQ(Checked("deep.json"), errors);
}

// Templates placed in one another count with the objects they hold, whether they are read
// where they are placed or were read before.
TEST_F(NestingTest, TemplatesPlacedByInstanceCountTowardTheLimit) {
  // Three templates of 50 levels, each placing the next at its bottom. A placed root takes its
  // instance's level: t0 holds levels 1-50, t1 50-99, t2 99-148.
  for (int i = 0; i < 3; ++i) {
    std::string inner = i < 2 ? R"({"instance": "t)" + std::to_string(i + 1) + R"(.json"})"
                              : R"({"name": "Bottom"})";
    Add("t" + std::to_string(i) + ".json", Chain(50, inner));
  }
  Add("scene.json", R"({"objects": [{"instance": "t0.json"}]})");
  std::vector<std::string> errors = LoadErrors("scene.json");
  ASSERT_EQ(errors.size(), 2u);
  // t1 holds 99 levels with t2 in it; placed at t0's 50th level it reaches 148.
  EXPECT_EQ(Split(errors[0]),
            (Fault{"t0.json:1:" + std::to_string(13 + 49 * 14 + 14),
                   "the template t1.json holds 99 levels of objects; placed here, at level 50, "
                   "objects nest more than 128 levels deep"}));
  EXPECT_EQ(errors[1],
            "scene.json:1:27: error: objects[0].instance: the template t0.json does not load");
  EXPECT_EQ(Checked("scene.json"), errors);

  // A template read before and placed low is refused the same way; placed higher it fits.
  Add("low.json", Chain(100, R"({"instance": "t1.json"})"));
  Add("high.json", Chain(30, R"({"instance": "t1.json"})"));
  std::vector<std::string> low = LoadErrors("low.json");
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(Split(low[0]),
            (Fault{"low.json:1:" + std::to_string(13 + 99 * 14 + 14),
                   "the template t1.json holds 99 levels of objects; placed here, at level 100, "
                   "objects nest more than 128 levels deep"}));
  EXPECT_EQ(Checked("low.json"), low);
  EXPECT_TRUE(LoadErrors("high.json").empty());
  EXPECT_EQ(DepthOf(Find("Bottom")), 128);
}

TEST_F(NestingTest, ATreeAtTheLimitLoadsCopiesHidesAndGoes) {
  Add("tall.json", Chain(65));
  Add("scene.json", Chain(64, R"({"instance": "tall.json"})"));
  content().LoadScene("scene.json");
  world.Step(1.0f / 60.0f);
  SceneObject& leaf = Find("Leaf");
  EXPECT_EQ(DepthOf(leaf), 128);
  SceneObject& root = *world.Roots()[0];
  SceneObject& copy = world.Instantiate(root);
  root.SetActive(false);
  root.SetActive(true);
  world.Step(1.0f / 60.0f);
  world.Destroy(copy);
  world.Destroy(root);
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(world.Roots().size(), 0u);
}

// Templates placing templates multiply. Each of w0-w4 is a root holding ten copies of the next,
// so w0 builds 111,111 objects, and a file placing it ten times would build past a million.
TEST_F(NestingTest, AFileBuildsAtMostAMillionObjectsPlacedTemplatesIncluded) {
  Add("w5.json", R"({"objects": [{"name": "Leaf"}]})");
  for (int i = 4; i >= 0; --i) {
    std::string copies;
    for (int k = 0; k < 10; ++k) {
      copies += (k ? ", " : "") + std::string(R"({"instance": "w)") + std::to_string(i + 1) +
                R"(.json"})";
    }
    Add("w" + std::to_string(i) + ".json", R"({"objects": [{"children": [)" + copies + "]}]}");
  }
  auto placing = [](int copies, const std::string& rest) {
    std::string text = R"({"objects": [)";
    for (int k = 0; k < copies; ++k) {
      text += std::string(k ? ", " : "") + R"({"instance": "w0.json"})";
    }
    return text + rest + "]}";
  };
  const std::string ten = placing(10, "");
  Add("ten.json", ten);
  std::vector<std::string> errors = LoadErrors("ten.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ten.json:1:" + std::to_string(ten.rfind(R"("w0.json")") + 1) +
                           ": error: objects[9].instance: the template w0.json builds 111111 "
                           "objects; placed here, the file builds more than 1000000 objects (the "
                           "copies of templates placed by \"instance\" count)");
  EXPECT_TRUE(world.Roots().empty());
  EXPECT_EQ(Checked("ten.json"), errors);

  // Nine copies and one object of the file's own are a million exactly; one more is refused.
  Add("million.json", placing(9, R"(, {"name": "A"})"));
  EXPECT_TRUE(content().Check("million.json").empty());
  const std::string over = placing(9, R"(, {"name": "A"}, {"name": "B"})");
  Add("over.json", over);
  std::vector<Diagnostic> faults = content().Check("over.json");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].Format(),
            "over.json:1:" + std::to_string(over.find(R"({"name": "B"})") + 1) +
                ": error: objects[10]: the file builds more than 1000000 objects (the copies of "
                "templates placed by \"instance\" count)");

  // One copy loads whole.
  Add("one.json", placing(1, ""));
  EXPECT_TRUE(LoadErrors("one.json").empty());
  size_t built = 0;
  WalkTree(*world.Roots().at(0), [&](SceneObject&) {
    ++built;
    return WalkResult::Continue;
  });
  EXPECT_EQ(built, 111111u);
}

// Templates that name templates through their fields are read one inside the other.
TEST_F(NestingTest, FilesNamingFilesNestAtMostEightDeep) {
  for (int i = 0; i < 12; ++i) {
    Add("f" + std::to_string(i) + ".json",
        R"({"objects": [{"components": [{"type": "Probe", "fields": {"prefab": {"template": "f)" +
            std::to_string(i + 1) + R"(.json"}}}]}]})");
  }
  Add("f12.json", R"({"objects": [{}]})");
  std::vector<std::string> errors = LoadErrors("f0.json");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0],
            "f8.json:1:82: error: objects[0].components[0].fields.prefab: the template f9.json is "
            "read 9 files deep, past the limit of 8 (f0.json -> f1.json -> f2.json -> f3.json -> "
            "f4.json -> f5.json -> f6.json -> f7.json -> f8.json -> f9.json)");
  EXPECT_EQ(Checked("f0.json"), errors);
}

}  // namespace
}  // namespace seam
