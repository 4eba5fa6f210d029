/*
 * Loads a stored interface scene and drives it through canvas coordinates, as a pointer would. A
 * press travels from the canvas to the element under the point, and the tests then read the
 * effects back from the scene's objects. Each test gets its own freshly loaded scene, so a panel
 * hidden by one is visible again in the next.
 */
#include <gtest/gtest.h>

#include "fixtures/FixtureContent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace seam {
namespace {

class InterfaceSceneFile : public ::testing::Test {
 protected:
  FixtureScene scene{"scenes/interface.json"};
  // Must stay below scene: members are initialised in declaration order, and this reference is
  // looked up in the loaded scene.
  Canvas& canvas = scene.Get<Canvas>("Canvas");
};

TEST_F(InterfaceSceneFile, APressOnTheButtonRunsItsBindingsInOrder) {
  auto& label = scene.Get<TextLabel>("Score");
  SceneObject& panel = scene.Find("Start Panel");
  EXPECT_EQ(label.Text(), "0");
  EXPECT_EQ(label.alignment, TextAlignment::Right);
  // The button sits in the middle of the canvas, over the full-canvas panel.
  EXPECT_EQ(canvas.PressAt({540, 960}), &scene.Get<Button>("Start Button"));
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_EQ(label.Text(), "Go!");
}

TEST_F(InterfaceSceneFile, ThePanelCoversTheCanvasAndTakesPressesBesideTheButton) {
  EXPECT_EQ(canvas.ElementAt({10, 10}), &scene.Get<UiRect>("Start Panel"));
  // The panel is hit but is no button or field, so the press reports no receiver.
  EXPECT_EQ(canvas.PressAt({10, 10}), nullptr);
  EXPECT_TRUE(scene.Find("Start Panel").ActiveSelf());
  EXPECT_EQ(scene.Get<TextLabel>("Score").Text(), "0");
}

TEST_F(InterfaceSceneFile, TheInputFieldStartsWithItsTextAndKeepsItsLimitWhileTyping) {
  auto& field = scene.Get<InputField>("Name Field");
  EXPECT_EQ(field.Text(), "Ada");
  EXPECT_EQ(canvas.PressAt({540, 760}), &field);
  field.Type("Lovelace");
  // The limit holds five characters: three from "Ada" leave room for "Lo", and the rest is
  // dropped.
  EXPECT_EQ(field.Text(), "AdaLo");
}

}  // namespace
}  // namespace seam
