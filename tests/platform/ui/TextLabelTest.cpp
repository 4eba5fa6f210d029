/*
 * Checks a text label through the three ways its values get set: direct calls, an event binding
 * resolved through the type registry, and copying of a scene object. Each test builds its own
 * world and reads the result back through the label.
 */
#include <gtest/gtest.h>

#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

TEST(TextLabelTest, SetReplacesWholeTextAndCountsOnlyChanges) {
  World world;
  auto& label = world.CreateObject("score").AddComponent<TextLabel>();
  label.SetText("1200");
  label.SetText("7");
  EXPECT_EQ(label.Text(), "7");
  // Two differing writes give revision 2; writing "7" over "7" leaves it there, so the revision
  // can tell a reader whether the text changed.
  EXPECT_EQ(label.Revision(), 2u);
  label.SetText("7");
  EXPECT_EQ(label.Revision(), 2u);
}

TEST(TextLabelTest, SceneDataBindingSetsTextThroughRegisteredMethod) {
  const TypeInfo* type = TypeRegistry::Global().Find("TextLabel");
  // A fatal check, because type is dereferenced in the rest of the test.
  ASSERT_NE(type, nullptr);
  for (const char* field : {"text", "fontSize", "color", "alignment", "worldSpace"})
    EXPECT_NE(type->FindField(field), nullptr) << field;

  World world;
  auto& label = world.CreateObject("caption").AddComponent<TextLabel>();
  SceneEvent<> event;
  // The binding joins a target, a method found by name and argument kind, and a stored argument.
  // Invoke() itself passes nothing.
  event.AddBinding({Ref<Object>(&label), type->FindMethod("SetText", ArgKind::String),
                    Argument::String("LEVEL 3")});
  event.Invoke();
  EXPECT_EQ(label.Text(), "LEVEL 3");
}

TEST(TextLabelTest, CopyKeepsRegisteredFieldsOfAWorldLabel) {
  World world;
  SceneObject& source = world.CreateObject("floating");
  // These values differ from one another in kind, so a field lost in copying shows up in its own
  // check.
  source.AddComponent<TextLabel>([](TextLabel& l) {
    l.text = "+5";
    l.worldSpace = true;
    l.alignment = TextAlignment::Right;
    l.color = Rgba::Red();
  });
  SceneObject& copy = world.Instantiate(source);
  auto* label = copy.GetComponent<TextLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "+5");
  EXPECT_TRUE(label->worldSpace);
  EXPECT_EQ(label->alignment, TextAlignment::Right);
  EXPECT_EQ(label->color, Rgba::Red());
}

}  // namespace
}  // namespace seam
