/*
 * Checks the order, lifetime and copying of event listeners. An event holds two kinds: bindings,
 * which name a registered method on a target object, and runtime listeners, which are callbacks
 * that live as long as their Connection. Listener records the calls it gets, and Bind builds a
 * binding to it through the global type registry, so the test types are included before anything
 * is bound. Emitter carries an event and a reference list as registered fields for the copying
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/SceneEvent.h"
#include "platform/scene/World.h"

namespace seam {

class Listener : public Component {
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Amount(float v) { calls.push_back("Amount " + std::to_string(static_cast<int>(v))); }
  void Named(std::string s) { calls.push_back("Named " + s); }
};
void RegisterListener(TypeRegistry& types) {
  RegisterComponent<Listener, Component>(types, "Listener")
      .Method("Hit", &Listener::Hit)
      .Method("Amount", &Listener::Amount)
      .Method("Named", &Listener::Named);
}

// Holds an event and a list of references as registered fields, as game components do.
class Emitter : public Component {
 public:
  SceneEvent<> fired;
  std::vector<Ref<Listener>> audience;
};
// Registration is what lets the last test find these fields by name and see them copied with new
// targets.
void RegisterEmitter(TypeRegistry& types) {
  RegisterComponent<Emitter, Component>(types, "Emitter")
      .Field("fired", &Emitter::fired)
      .Field("audience", &Emitter::audience);
}

// This file's own types, registered once by its tests.
void RegisterSceneEventTestTypes(TypeRegistry& types) {
  RegisterListener(types);
  RegisterEmitter(types);
}

namespace {

// Looks the method up by its registered name, so Listener must be in the global registry before
// this runs. With dynamic set, the call gets the value passed to Invoke; otherwise it gets arg.
EventBinding Bind(Listener& l, const char* method, Argument arg = Argument::None(),
                  bool dynamic = false) {
  const TypeInfo* t = TypeRegistry::Global().Find("Listener");
  return EventBinding{Ref<Object>(&l), t->FindMethod(method), std::move(arg), dynamic};
}

TEST(SceneEventTest, SceneDataListenersRunBeforeRuntimeOnesInOrderAdded) {
  TypeRegistry::Global().Include(RegisterSceneEventTestTypes);
  World world;
  Listener& l = world.CreateObject("l").AddComponent<Listener>();
  SceneEvent<float> e;
  std::vector<std::string> order;
  Connection c1 = e.AddListener(
      [&](float v) { order.push_back("rt1 " + std::to_string(static_cast<int>(v))); });
  e.AddBinding(Bind(l, "Amount", Argument::Float(7)));
  // This one is dynamic and gets the 3 from Invoke, while the binding above keeps its stored 7.
  e.AddBinding(Bind(l, "Amount", Argument::None(), true));
  e.AddBinding(Bind(l, "Named", Argument::String("x")));
  Connection c2 = e.AddListener([&](float) { order.push_back("rt2"); });
  e.Invoke(3);
  EXPECT_EQ(l.calls, (std::vector<std::string>{"Amount 7", "Amount 3", "Named x"}));
  EXPECT_EQ(order, (std::vector<std::string>{"rt1 3", "rt2"}));
}

TEST(SceneEventTest, ListenersAddedOrRemovedDuringRaise) {
  TypeRegistry::Global().Include(RegisterSceneEventTestTypes);
  SceneEvent<> e;
  std::vector<std::string> order;
  // A Connection removes its listener when destroyed, so these are declared outside the callback
  // that uses them.
  Connection late, second;
  Connection first = e.AddListener([&] {
    order.push_back("first");
    late = e.AddListener([&] { order.push_back("late"); });
    second.Disconnect();
  });
  second = e.AddListener([&] { order.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));  // added waits, removed is skipped
  order.clear();
  // Otherwise the first listener would run again and log ahead of late.
  first.Disconnect();
  e.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"late"}));
}

TEST(SceneEventTest, ConnectionRemovesOnDestructionAndGoneTargetsAreSkipped) {
  TypeRegistry::Global().Include(RegisterSceneEventTestTypes);
  World world;
  SceneEvent<> e;
  int count = 0;
  {
    Connection c = e.AddListener([&] { ++count; });
    e.Invoke();
  }
  e.Invoke();
  EXPECT_EQ(count, 1);

  Listener& l = world.CreateObject("l").AddComponent<Listener>();
  e.AddBinding(Bind(l, "Hit"));
  // The binding holds a Ref to the listener, so Invoke can tell that the target is gone and skip
  // it.
  world.Destroy(l.Owner());
  EXPECT_NO_THROW(e.Invoke());
}

TEST(SceneEventTest, CopiesShareListeners) {
  TypeRegistry::Global().Include(RegisterSceneEventTestTypes);
  SceneEvent<> a;
  // The copy shares the listener list: one added through b is run by a.
  SceneEvent<> b = a;
  int count = 0;
  Connection c = b.AddListener([&] { ++count; });
  a.Invoke();
  EXPECT_EQ(count, 1);
  Connection outlives;
  {
    SceneEvent<> temp;
    outlives = temp.AddListener([] {});
  }
  outlives.Disconnect();  // the event is gone: nothing to remove, no crash
}

TEST(SceneEventTest, EventAndListFieldsCopyWithRemappedTargets) {
  TypeRegistry::Global().Include(RegisterSceneEventTestTypes);
  const TypeInfo* t = TypeRegistry::Global().Find("Emitter");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FindField("fired")->type->kind, FieldKind::Event);
  EXPECT_EQ(t->FindField("audience")->type->kind, FieldKind::List);

  World world;
  SceneObject& root = world.CreateObject("root");
  // The listener sits below the root, inside the tree being copied, so both references to it must
  // move to the copy's child.
  SceneObject& child = world.CreateObject("child", &root.GetTransform());
  Listener& inside = child.AddComponent<Listener>();
  Emitter& emitter = root.AddComponent<Emitter>();
  emitter.audience.push_back(Ref<Listener>(inside));
  emitter.fired.AddBinding(Bind(inside, "Hit"));

  SceneObject& copy = world.Instantiate(root);
  Emitter* copied = copy.GetComponent<Emitter>();
  Listener* copiedListener = copy.GetTransform().Child(0).Owner().GetComponent<Listener>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copiedListener, nullptr);
  ASSERT_EQ(copied->audience.size(), 1u);
  EXPECT_EQ(copied->audience[0].Get(), copiedListener);
  copied->fired.Invoke();
  EXPECT_EQ(copiedListener->calls, std::vector<std::string>{"Hit"});
  // The original listener hears nothing, which shows the copied binding no longer points at it.
  EXPECT_TRUE(inside.calls.empty());
}

}  // namespace
}  // namespace seam
