#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace seam {
namespace {

void ExpectRect(const CanvasRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    canvas = &world.CreateObject("canvas").AddComponent<Canvas>([](Canvas& c) {
      c.referenceWidth = 1000;
      c.referenceHeight = 2000;
    });
  }
  // A placed element under `parent` (the canvas when null).
  SceneObject& Element(const char* name, float x, float y, float w, float h,
                       SceneObject* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, &(parent ? *parent : canvas->Owner()).GetTransform());
    o.AddComponent<UiRect>([&](UiRect& r) {
      r.anchorX = r.anchorY = r.pivotX = r.pivotY = 0;
      r.x = x;
      r.y = y;
      r.width = w;
      r.height = h;
    });
    return o;
  }
  Button& AddButton(SceneObject& o, int& clicks) {
    Button& b = o.AddComponent<Button>();
    connections.push_back(b.onClick.AddListener([&clicks] { ++clicks; }));
    return b;
  }

  World world;
  Canvas* canvas = nullptr;
  std::vector<Connection> connections;
};

TEST_F(CanvasTest, RectFollowsAnchorPivotAndOffsetInsideItsParent) {
  struct Case {
    float anchorX, anchorY, pivotX, pivotY, x, y;
    CanvasRect expected;
  };
  // The parent panel spans (100, 200) to (500, 600); the child is 40 x 20.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, {100, 200, 40, 20}},
      {0.5f, 0.5f, 0.5f, 0.5f, 0, 0, {280, 390, 40, 20}},
      {1, 1, 1, 1, -10, -5, {450, 575, 40, 20}},
      {1, 0, 0, 0, 5, 7, {505, 207, 40, 20}},
  };
  SceneObject& panel = Element("panel", 100, 200, 400, 400);
  SceneObject& child = Element("child", 0, 0, 40, 20, &panel);
  auto& rect = *child.GetComponent<UiRect>();
  for (const Case& c : cases) {
    rect.anchorX = c.anchorX;
    rect.anchorY = c.anchorY;
    rect.pivotX = c.pivotX;
    rect.pivotY = c.pivotY;
    rect.x = c.x;
    rect.y = c.y;
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << "," << c.anchorY);
    ExpectRect(rect.Rect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
  rect.fillParent = true;
  ExpectRect(rect.Rect(), 100, 200, 400, 400);
  // An unplaced object between the two does not break the chain.
  SceneObject& group = world.CreateObject("group", &panel.GetTransform());
  child.GetTransform().SetParent(&group.GetTransform());
  ExpectRect(rect.Rect(), 100, 200, 400, 400);
}

// One scale fits the reference inside the screen; the canvas then grows along the other axis to
// cover the screen, so an element hung from an edge sits on that edge of any screen.
TEST_F(CanvasTest, TheCanvasCoversTheScreenWithOneScaleAndEdgesFollowTheScreen) {
  SceneObject& top = Element("top", 0, -100, 200, 100);
  top.GetComponent<UiRect>()->anchorY = 1;
  struct Case {
    Vec2 screen;
    float scale;
    Vec2 extent;
  };
  for (const Case& c : {Case{{500, 1000}, 0.5f, {1000, 2000}},      // the reference's shape
                        Case{{390, 844}, 0.39f, {1000, 2164.1f}},   // a tall phone
                        Case{{1000, 1000}, 0.5f, {2000, 2000}}}) {  // wider than the reference
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    world.GetSystem<Input>().SetScreenSize(c.screen);
    EXPECT_FLOAT_EQ(canvas->Scale(c.screen), c.scale);
    EXPECT_NEAR(canvas->Bounds().height, c.extent.y, 0.1f);
    EXPECT_NEAR(canvas->Bounds().width, c.extent.x, 0.1f);
    EXPECT_EQ(canvas->CanvasToScreen({0, 0}, c.screen), Vec2(0, 0));
    Vec2 topLeft =
        canvas->CanvasToScreen({0, top.GetComponent<UiRect>()->Rect().y + 100}, c.screen);
    EXPECT_NEAR(topLeft.y, c.screen.y, 0.01f) << "the top element touches the screen's top";
    EXPECT_EQ(canvas->ScreenToCanvas(canvas->CanvasToScreen({123, 456}, c.screen), c.screen),
              Vec2(123, 456));
  }
  // A minimised window has no size: no division by zero, every point maps to the origin.
  EXPECT_EQ(canvas->Scale({0, 0}), 0.f);
  EXPECT_EQ(canvas->ScreenToCanvas({10, 10}, {0, 0}), Vec2(0, 0));
}

// A safe-area element covers the canvas less the screen's insets, turned into canvas pixels;
// what hangs inside it keeps clear of a notch. Nonsense insets read as none.
TEST_F(CanvasTest, ASafeAreaElementKeepsClearOfTheScreensInsets) {
  Input& input = world.GetSystem<Input>();
  input.SetScreenSize({500, 1000});
  SceneObject& safe = world.CreateObject("safe", &canvas->Owner().GetTransform());
  safe.AddComponent<UiRect>([](UiRect& r) { r.safeArea = true; });
  SceneObject& pill = Element("pill", 0, -100, 200, 100, &safe);
  pill.GetComponent<UiRect>()->anchorY = 1;

  ExpectRect(safe.GetComponent<UiRect>()->Rect(), 0, 0, 1000, 2000);
  input.SetSafeArea({.left = 10, .right = 20, .top = 50, .bottom = 17});
  ExpectRect(safe.GetComponent<UiRect>()->Rect(), 20, 34, 1000 - 20 - 40, 2000 - 34 - 100);
  ExpectRect(pill.GetComponent<UiRect>()->Rect(), 20, 2000 - 100 - 100, 200, 100);

  input.SetSafeArea({.left = -5,
                     .right = std::numeric_limits<float>::quiet_NaN(),
                     .top = 0,
                     .bottom = std::numeric_limits<float>::infinity()});
  EXPECT_EQ(input.SafeArea(), SafeAreaInsets{});
  ExpectRect(safe.GetComponent<UiRect>()->Rect(), 0, 0, 1000, 2000);
}

TEST_F(CanvasTest, PressGoesToTheTopmostElementAndBubblesToItsButton) {
  int below = 0, above = 0;
  AddButton(Element("below", 0, 0, 500, 500), below);
  SceneObject& top = Element("above", 100, 100, 200, 200);
  Button& topButton = AddButton(top, above);
  SceneObject& caption = Element("caption", 0, 0, 200, 50, &top);
  caption.AddComponent<TextLabel>([](TextLabel& l) { l.raycastTarget = true; });

  EXPECT_EQ(canvas->PressAt({110, 110}), &topButton);  // lands on the label, goes to its button
  EXPECT_EQ(canvas->PressAt({150, 250}), &topButton);
  EXPECT_EQ(canvas->PressAt({400, 400}), canvas->Owner().GetComponentInChildren<Button>());
  EXPECT_EQ(canvas->PressAt({600, 600}), nullptr);
  EXPECT_EQ(above, 2);
  EXPECT_EQ(below, 1);

  // A button that cannot be clicked still covers what is below it.
  topButton.interactable = false;
  canvas->PressAt({150, 150});
  EXPECT_EQ(above, 2);
  EXPECT_EQ(below, 1);
  // A hidden one does not.
  top.SetActive(false);
  canvas->PressAt({150, 150});
  EXPECT_EQ(below, 2);
}

// A button that slides in or pulses is pressed where it is drawn, not where its layout puts it:
// its own transform and a moved, scaled panel above it both count.
TEST_F(CanvasTest, AnimatedElementsArePressedWhereTheyAreDrawn) {
  int clicks = 0;
  SceneObject& panel = Element("panel", 100, 100, 400, 400);
  SceneObject& button = Element("button", 0, 0, 100, 100, &panel);
  AddButton(button, clicks);
  auto& rect = *button.GetComponent<UiRect>();
  panel.GetTransform().SetLocalPosition({300, 0, 0});  // sliding in from the right
  ExpectRect(rect.DrawnRect(), 400, 100, 100, 100);
  EXPECT_EQ(canvas->PressAt({150, 150}), nullptr);  // the layout place is empty on screen
  EXPECT_NE(canvas->PressAt({450, 150}), nullptr);

  // Halved about its own pivot (its centre once set) to 125..175 on both axes, then halved with
  // the panel about the panel's pivot (100, 100) and slid: x 412.5..437.5, y 112.5..137.5.
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  rect.pivotX = rect.pivotY = 0.5f;
  rect.x = rect.y = 50;
  button.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  float textScale = 0;
  ExpectRect(rect.DrawnRect(&textScale), 400 + 12.5f, 100 + 12.5f, 25, 25);
  EXPECT_FLOAT_EQ(textScale, 0.25f);
  EXPECT_EQ(canvas->PressAt({405, 105}), nullptr);
  EXPECT_NE(canvas->PressAt({420, 120}), nullptr);
  EXPECT_EQ(clicks, 2);
}

TEST_F(CanvasTest, ImagesBlockPressesUnlessNotRaycastTargets) {
  int clicks = 0;
  AddButton(Element("button", 0, 0, 100, 100), clicks);
  Image& overlay = Element("overlay", 0, 0, 1000, 2000).AddComponent<Image>();
  EXPECT_EQ(canvas->PressAt({50, 50}), nullptr);
  EXPECT_EQ(clicks, 0);
  overlay.raycastTarget = false;
  canvas->PressAt({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasTest, PressOnAnInputFieldReturnsItAndHiddenCanvasHasNoElements) {
  InputField& field = Element("field", 0, 0, 300, 80).AddComponent<InputField>();
  EXPECT_EQ(canvas->PressAt({10, 10}), &field);
  ASSERT_EQ(canvas->DrawOrder().size(), 1u);
  canvas->Owner().SetActive(false);
  EXPECT_TRUE(canvas->DrawOrder().empty());
  EXPECT_EQ(canvas->PressAt({10, 10}), nullptr);
}

TEST(ButtonTest, ClickRaisesOnlyWhenInteractableEnabledAndShown) {
  World world;
  SceneObject& o = world.CreateObject("play");
  Button& button = o.AddComponent<Button>();
  int clicks = 0;
  Connection c = button.onClick.AddListener([&] { ++clicks; });
  button.Click();
  button.interactable = false;
  button.Click();
  button.interactable = true;
  button.SetEnabled(false);
  button.Click();
  button.SetEnabled(true);
  o.SetActive(false);
  button.Click();
  EXPECT_EQ(clicks, 1);
}

TEST(ButtonTest, SceneBindingsChainThroughRegisteredClick) {
  const TypeInfo* type = TypeRegistry::Global().Find("Button");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("onClick"), nullptr);
  EXPECT_EQ(type->FindField("onClick")->type->kind, FieldKind::Event);

  World world;
  Button& first = world.CreateObject("first").AddComponent<Button>();
  TextLabel& label = world.CreateObject("label").AddComponent<TextLabel>();
  Button& second = world.CreateObject("second").AddComponent<Button>();
  second.onClick.AddBinding({Ref<Object>(&label),
                             TypeRegistry::Global().Find("TextLabel")->FindMethod("SetText"),
                             Argument::String("pressed")});
  first.onClick.AddBinding({Ref<Object>(&second), type->FindMethod("Click"), Argument::None()});
  first.Click();
  EXPECT_EQ(label.Text(), "pressed");

  // A copy's binding points at the copied target, not the template's.
  SceneObject& copy = world.Instantiate(second.Owner());
  ASSERT_EQ(copy.GetComponent<Button>()->onClick.BindingCount(), 1u);
  EXPECT_EQ(copy.GetComponent<Button>()->onClick.Bindings()[0].target.Get(), &label);
}

TEST(ImageTest, FillAmountIsKeptWithinZeroToOne) {
  World world;
  Image& image = world.CreateObject("bar").AddComponent<Image>();
  const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                           {-1, 0},
                                           {2, 1},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 1}};
  for (auto [in, out] : cases) {
    image.SetFillAmount(in);
    EXPECT_FLOAT_EQ(image.fillAmount, out) << in;
    image.fillAmount = in;  // as scene data may hold it
    EXPECT_FLOAT_EQ(image.EffectiveFill(), out) << in;
  }
  image.SetColor(Rgba(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(image.color, Rgba(0.2f, 0.4f, 0.6f, 0.5f));
}

}  // namespace
}  // namespace seam

namespace seam {
namespace {

// Presses from the input system reach the interface through a PointerInput in the scene.
TEST_F(CanvasTest, PointerInputPressesTheTopmostCanvasOncePerPress) {
  auto script = std::make_shared<ScriptedInput>();
  world.GetSystem<Input>().SetSource(script);
  world.GetSystem<Input>().SetScreenSize({1000, 2000});
  world.CreateObject("events").AddComponent<PointerInput>();
  int below = 0, above = 0;
  AddButton(Element("below", 0, 0, 1000, 1000), below);
  Canvas& top = world.CreateObject("overlay").AddComponent<Canvas>([](Canvas& c) {
    c.referenceWidth = 1000;
    c.referenceHeight = 2000;
    c.sortOrder = 5;
  });
  SceneObject& over = world.CreateObject("over", &top.Owner().GetTransform());
  over.AddComponent<UiRect>([](UiRect& r) {
    r.anchorX = r.anchorY = r.pivotX = r.pivotY = 0;
    r.width = 500;
    r.height = 500;
  });
  AddButton(over, above);

  script->Press({100, 100}).Hold(3).Release();   // on both: the overlay takes it
  script->Wait(1).Press({800, 800}).Release();   // only on the lower canvas
  script->Wait(1).Press({800, 1800}).Release();  // on nothing
  for (int i = 0; i < 12; ++i) world.Step(1 / 60.0f);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);
}

}  // namespace
}  // namespace seam
