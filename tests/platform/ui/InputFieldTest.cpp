/*
 * Checks how a text field edits its text and when it raises its events. Each test gets a fresh
 * world and field, and compares running event counts, so call order within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/ui/InputField.h"

namespace seam {
namespace {

class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() {
    field = &world.CreateObject("speed").AddComponent<InputField>();
    changed = field->onValueChanged.AddListener([this] { ++changes; });
    ended = field->onEndEdit.AddListener([this] { ++ends; });
  }
  World world;
  InputField* field = nullptr;
  int changes = 0, ends = 0;
  // Declared after the world, so destroyed before it and the field.
  Connection changed, ended;
};

TEST_F(InputFieldTest, TypingAndSettingRaiseValueChangedOnlyOnChange) {
  field->Type("2.");
  field->Type("5");
  EXPECT_EQ(field->Text(), "2.5");
  EXPECT_EQ(changes, 2);
  field->SetText("2.5");
  EXPECT_EQ(changes, 2);
  field->SetTextWithoutNotify("7");
  EXPECT_EQ(changes, 2);
  field->EndEdit();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(field->Text(), "7");
}

TEST_F(InputFieldTest, LimitAndBackspaceCountCharactersNotBytes) {
  field->characterLimit = 3;
  // Three characters fill the limit and the 9 is dropped; counting bytes, "é1" alone would fill
  // it.
  field->Type("é1€9");  // two- and three-byte characters
  EXPECT_EQ(field->Text(), "é1€");
  field->Backspace();
  EXPECT_EQ(field->Text(), "é1");
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(field->Text(), "");
  field->Backspace();  // nothing left: no change, no event
  // One change for the whole Type call plus three effective backspaces.
  EXPECT_EQ(changes, 4);
}

TEST_F(InputFieldTest, NotInteractableIgnoresTypingButTakesTextFromCode) {
  field->interactable = false;
  field->Type("12");
  field->Backspace();
  EXPECT_EQ(field->Text(), "");
  field->SetText("0");
  EXPECT_EQ(field->Text(), "0");
  // Only SetText counted.
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace seam
