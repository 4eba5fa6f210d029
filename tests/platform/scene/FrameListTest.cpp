/*
 * Checks that the World calls frame hooks only on components whose type overrides them, and in
 * scene order. The first test compares the hook flags worked out for each type, both directly and
 * through the registry. The others run frames: the test components write their calls to a shared
 * journal, Frame returns one frame's worth of it, and FrameHookCount shows how many components are
 * listed for a hook. Scene changes between frames must keep order and counts right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

class RegisteredQuiet : public Component {
 public:
  int value = 0;
};
void RegisterRegisteredQuiet(TypeRegistry& types) {
  RegisterComponent<RegisteredQuiet, Component>(types, "RegisteredQuiet")
      .Field("value", &RegisteredQuiet::value);
}
class RegisteredTicker : public Component {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};
void RegisterRegisteredTicker(TypeRegistry& types) {
  RegisterComponent<RegisteredTicker, Component>(types, "RegisteredTicker");
}

// This file's own types, registered once by its tests.
void RegisterFrameListTestTypes(TypeRegistry& types) {
  RegisterRegisteredQuiet(types);
  RegisterRegisteredTicker(types);
}

namespace {

// Shared by the components and tests in this namespace, so it has to be cleared before each frame
// that is to be compared.
std::vector<std::string> journal;

class Quiet : public Component {
 public:
  int created = 0;
  void OnCreate() override { ++created; }
};

class Ticker : public Component {
 public:
  std::string label;
  void OnFrame() override { journal.push_back(label + ".OnFrame"); }
  void OnLateFrame() override { journal.push_back(label + ".OnLateFrame"); }
};

class LateOnly : public Component {
 public:
  std::string label;
  void OnLateFrame() override { journal.push_back(label + ".OnLateFrame"); }
};

class TickerChild : public Ticker {};  // inherits both hooks

class HiddenHook : public Component {
 private:
  // Private on purpose for the test: an override must be found even where the hook cannot be named
  // from outside the class.
  void OnFrame() override {}
};

TEST(FrameListTest, HooksAreFoundFromEachTypesDeclaration) {
  // Must come before the table, which dereferences what Find returns for the registered types.
  // Each test that needs these types includes them itself, so either can run alone.
  TypeRegistry::Global().Include(RegisterFrameListTestTypes);
  struct Case {
    const char* type;
    uint8_t hooks;
    uint8_t expected;
  };
  const Case cases[] = {
      {"Quiet", detail::FrameHooksOf<Quiet>(), kNoFrameHooks},
      {"Ticker", detail::FrameHooksOf<Ticker>(), kAllFrameHooks},
      {"LateOnly", detail::FrameHooksOf<LateOnly>(), kOnLateFrameHook},
      {"TickerChild", detail::FrameHooksOf<TickerChild>(), kAllFrameHooks},
      {"HiddenHook", detail::FrameHooksOf<HiddenHook>(), kOnFrameHook},
      {"registered Quiet", TypeRegistry::Global().Find("RegisteredQuiet")->frameHooks,
       kNoFrameHooks},
      {"registered Ticker", TypeRegistry::Global().Find("RegisteredTicker")->frameHooks,
       kOnFrameHook},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.type;
}

Ticker& AddTicker(SceneObject& o, std::string label) {
  return o.AddComponent<Ticker>([&](Ticker& t) { t.label = std::move(label); });
}

std::vector<std::string> Frame(World& world) {
  journal.clear();
  world.Step(1.0f / 60);
  return journal;
}

using Calls = std::vector<std::string>;

TEST(FrameListTest, ComponentsWithoutHooksAreNeverListedWhileTheirSiblingsRunInOrder) {
  World world;
  SceneObject& a = world.CreateObject("a");
  Ticker& a1 = AddTicker(a, "a1");
  Quiet& quiet = a.AddComponent<Quiet>();
  AddTicker(a, "a2");
  SceneObject& child = world.CreateObject("child", &a.GetTransform());
  child.AddComponent<Quiet>();
  child.AddComponent<LateOnly>([](LateOnly& l) { l.label = "c"; });
  SceneObject& b = world.CreateObject("b");
  b.AddComponent<Quiet>();
  EXPECT_EQ(quiet.created, 1);  // a hookless component still gets its other hooks

  // All OnFrame calls come before the first OnLateFrame. The late list has one entry more, as
  // LateOnly overrides only that hook.
  EXPECT_EQ(Frame(world), (Calls{"a1.OnFrame", "a2.OnFrame", "a1.OnLateFrame", "a2.OnLateFrame",
                                 "c.OnLateFrame"}));
  EXPECT_EQ(world.FrameHookCount(kOnFrameHook), 2u);
  EXPECT_EQ(world.FrameHookCount(kOnLateFrameHook), 3u);

  // Disabling and adding: a ticker on the hookless object joins after the earlier objects.
  a1.SetEnabled(false);
  Ticker& b1 = AddTicker(b, "b1");
  EXPECT_EQ(Frame(world), (Calls{"a2.OnFrame", "b1.OnFrame", "a2.OnLateFrame", "c.OnLateFrame",
                                 "b1.OnLateFrame"}));
  // Still 2, but not the same two: a1 left when it was disabled and b1 joined.
  EXPECT_EQ(world.FrameHookCount(kOnFrameHook), 2u);

  // Hiding a subtree, destroying a component, and the hookless ones going or coming change
  // nothing of the lists.
  child.SetActive(false);
  // b1 is destroyed as a component while its object b stays, ready to receive b2 further down.
  world.Destroy(b1);
  world.Destroy(quiet);
  b.AddComponent<Quiet>();
  EXPECT_EQ(Frame(world), (Calls{"a2.OnFrame", "a2.OnLateFrame"}));
  EXPECT_EQ(world.FrameHookCount(kOnFrameHook), 1u);
  EXPECT_EQ(world.FrameHookCount(kOnLateFrameHook), 1u);

  // Back again, in scene order: the child's component before b's.
  a1.SetEnabled(true);
  child.SetActive(true);
  // At this point b holds only hookless components, so moving it to the front changes no call. The
  // move shows once b2 is added: it runs before a1 although it was created last.
  b.GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(Frame(world), (Calls{"a1.OnFrame", "a2.OnFrame", "a1.OnLateFrame", "a2.OnLateFrame",
                                 "c.OnLateFrame"}));
  AddTicker(b, "b2");
  EXPECT_EQ(Frame(world), (Calls{"b2.OnFrame", "a1.OnFrame", "a2.OnFrame", "b2.OnLateFrame",
                                 "a1.OnLateFrame", "a2.OnLateFrame", "c.OnLateFrame"}));
}

TEST(FrameListTest, CopiesAndComponentsMadeByTypeNameKeepTheirTypesHooks) {
  TypeRegistry::Global().Include(RegisterFrameListTestTypes);
  World world;
  SceneObject& source = world.CreateTemplateRoot("template");
  source.AddComponent<RegisteredQuiet>();
  source.AddComponent<RegisteredTicker>();
  // The template's own components do not run, so of the two sources of tickers only this copy and
  // the one made by name below are counted, which gives 2.
  world.Instantiate(source);
  SceneObject& byName = world.CreateObject("byName");
  byName.AddComponent(TypeRegistry::Global().Find("RegisteredQuiet")->create());
  // The registry's create does not hand back the concrete type, hence the cast. The hooks must
  // therefore come from the registered type and not from the type seen at the call.
  auto& ticker = static_cast<RegisteredTicker&>(
      byName.AddComponent(TypeRegistry::Global().Find("RegisteredTicker")->create()));
  world.Step(1.0f / 60);
  EXPECT_EQ(ticker.frames, 1);
  EXPECT_EQ(world.FrameHookCount(kOnFrameHook), 2u);
  // RegisteredTicker overrides only OnFrame, so neither the copy nor the one made by name may turn
  // up in the late list.
  EXPECT_EQ(world.FrameHookCount(kOnLateFrameHook), 0u);
}

}  // namespace
}  // namespace seam
