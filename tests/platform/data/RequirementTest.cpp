/*
 * Declares a component whose registered fields carry rules, and expects bad or missing values for
 * them to be refused with exact messages. A case table drives one parameterised test, which writes
 * a scene around a single field, then compares a check in a fresh world and a load in the
 * fixture's world with the same expected list. Two further tests cover fields the file omits and
 * rules put on a field of the wrong kind.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SceneDataFixture.h"

namespace seam {

// A component whose fields declare what scene data must give them.
struct Gauge {
  // Starts above 0, so a scene that omits gauge breaks no rule.
  float max = 1;
};

// The starting values matter: levels, target, speed and label fail their rules as they stand,
// while an empty counts has no item to fail and an unset kit is accepted.
class Needy : public Component {
 public:
  std::vector<TemplateRef> levels;
  Ref<SceneObject> target;
  float speed = 0;
  std::string label;
  std::vector<int> counts;
  Gauge gauge;
  TemplateRef kit;
};

void RegisterGauge(TypeRegistry& types) {
  RegisterRecord<Gauge>(types, "Gauge").Field("max", &Gauge::max).Positive();
}

// Each rule applies to the Field call just before it, so the order of the chain matters. On a
// list, NonEmpty judges the list itself, while Present and Positive judge its items: a null second
// level is reported as levels[1].
void RegisterNeedy(TypeRegistry& types) {
  RegisterComponent<Needy, Component>(types, "Needy")
      .Field("levels", &Needy::levels)
      .NonEmpty()
      .Present()
      .Field("target", &Needy::target)
      .Present()
      .Field("speed", &Needy::speed)
      .Positive()
      .Field("label", &Needy::label)
      .NonEmpty()
      .Field("counts", &Needy::counts)
      .Positive()
      .Field("gauge", &Needy::gauge)
      .Field("kit", &Needy::kit)
      .Holds<Marker>();
}

// This file's own types, in the program's list (SceneDataTypes.cpp).
void RegisterRequirementTestTypes(TypeRegistry& types) {
  RegisterGauge(types);
  RegisterNeedy(types);
}

namespace {

// An empty messages list means that both the check and the load must succeed.
struct RuleCase {
  const char* name;
  const char* field;    // the field the case writes first, on line 2; the others are good
  const char* written;  // its value
  std::vector<std::string> messages;
};

// A value that passes for each field of Needy, so a case's messages can come only from the field
// it replaces. A rule added to Needy needs a passing value here too.
const std::map<std::string, std::string> kGoodFields = {
    {"levels", R"([{"template": "t.json"}])"},
    {"target", R"({"ref": "a"})"},
    {"speed", "2"},
    {"label", R"("runner")"},
    {"counts", "[1, 2]"},
    {"gauge", R"({"max": 3})"},
    {"kit", R"({"template": "kit.json"})"},
};

class RequirementTest : public SceneDataTest, public ::testing::WithParamInterface<RuleCase> {};

// The check and the load report a requirement the same way, at the value or item that fails it.
TEST_P(RequirementTest, CheckAndLoadRefuseAtTheField) {
  const RuleCase& c = GetParam();
  std::string fields = std::string("\n  \"") + c.field + "\": " + c.written;
  for (const auto& [name, value] : kGoodFields) {
    if (name != c.field) fields += ",\n  \"" + name + "\": " + value;
  }
  // This root has no Marker and the one in kit.json does, which is the difference the kit cases
  // rely on.
  Add("t.json", R"({"objects": [{"name": "Level"}]})");
  Add("kit.json", R"({"objects": [{"name": "Kit", "components": [{"type": "Marker"}]}]})");
  Add("scene.json", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "fields": {)" +
                        fields + "}}]}]}");
  // A separate world gives the check a library that has loaded nothing, over the same in-memory
  // files.
  World other;
  ContentLibrary& fresh = other.GetSystem<ContentLibrary>();
  fresh.SetFiles(files);
  std::vector<std::string> checked;
  for (const Diagnostic& d : fresh.Check("scene.json")) checked.push_back(d.Format());
  EXPECT_EQ(checked, c.messages);
  EXPECT_EQ(LoadErrors("scene.json"), c.messages);
}

// Both prefixes must stay above kRuleCases, which concatenates them during initialisation; objects
// in one file are initialised from top to bottom.
const std::string kAt = "scene.json:2:";
const std::string kField = ": error: objects[0].components[0].fields.";

// Columns point at the failing item, not the field: in counts, [1, -2] starts at 13 and -2 is four
// characters further, at 17.
const RuleCase kRuleCases[] = {
    {"AllGiven", "speed", "0.5", {}},
    {"EmptyList",
     "levels",
     "[]",
     {kAt + "13" + kField + "levels: expected at least one item, found an empty list"}},
    {"NullInList",
     "levels",
     R"([{"template": "t.json"}, null])",
     {kAt + "38" + kField + "levels[1]: expected a template, found null"}},
    {"NullReference",
     "target",
     "null",
     {kAt + "13" + kField + "target: expected an object, found null"}},
    {"Zero",
     "speed",
     "0",
     {kAt + "12" + kField + "speed: expected a number above 0, found the number 0"}},
    {"NegativeInList",
     "counts",
     "[1, -2]",
     {kAt + "17" + kField + "counts[1]: expected a number above 0, found the number -2"}},
    {"EmptyString",
     "label",
     R"("")",
     {kAt + "12" + kField + "label: expected a non-empty string, found the string \"\""}},
    {"InARecord",
     "gauge",
     R"({"max": 0})",
     {kAt + "20" + kField + "gauge.max: expected a number above 0, found the number 0"}},
    {"TemplateWithoutTheComponent",
     "kit",
     R"({"template": "t.json"})",
     {kAt + "23" + kField +
      "kit: expected a template whose root has a Marker, found t.json, whose root has none"}},
    {"ObjectWithoutTheComponent",
     "kit",
     R"({"ref": "a"})",
     {kAt + "18" + kField +
      "kit: expected a template whose root has a Marker, found the object 'a', which has none"}},
};

// The case name becomes part of the test name, so it must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rules, RequirementTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields a file leaves out are judged by the values the type starts with, at the component.
TEST_F(SceneDataTest, RequiredFieldsLeftOutAreReportedAtTheComponent) {
  Add("scene.json", R"({"objects": [{"components": [{"type": "Needy"}]}]})");
  // Column 39 is where the value "Needy" of the type key starts.
  const std::string at = "scene.json:1:39: error: objects[0].components[0].fields.";
  const std::vector<std::string> expected = {
      at + "levels: not given, and Needy needs a list with at least one item",
      at + "target: not given, and Needy needs an object",
      at + "speed: not given, and Needy needs a number above 0",
      at + "label: not given, and Needy needs a non-empty string",
  };
  EXPECT_EQ(LoadErrors("scene.json"), expected);
  std::vector<std::string> checked;
  for (const Diagnostic& d : content().Check("scene.json")) checked.push_back(d.Format());
  EXPECT_EQ(checked, expected);
}

TEST(RequirementRegistrationTest, ARuleThatDoesNotFitItsFieldIsRefused) {
  struct Odd {
    std::string name;
    int count = 0;
  };
  // Built on a local TypeInfo, so Odd never enters the global registry.
  TypeInfo info;
  info.name = "Odd";
  TypeBuilder<Odd> builder(info);
  EXPECT_THROW(builder.Positive(), RegistryError);  // no field yet
  builder.Field("name", &Odd::name);
  EXPECT_THROW(builder.Positive(), RegistryError);
  EXPECT_THROW(builder.Present(), RegistryError);
  EXPECT_NO_THROW(builder.NonEmpty());
  builder.Field("count", &Odd::count);
  EXPECT_THROW(builder.NonEmpty(), RegistryError);
  EXPECT_NO_THROW(builder.Positive());
  // Exact equality also shows that the refused calls left no rule behind on either field.
  EXPECT_EQ(info.fields[0].rules, static_cast<unsigned>(FieldRule::NonEmpty));
  EXPECT_EQ(info.fields[1].rules, static_cast<unsigned>(FieldRule::Positive));
}

}  // namespace
}  // namespace seam
