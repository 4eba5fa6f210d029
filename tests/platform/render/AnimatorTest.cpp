/*
 * Tests how an Animator plays clips: the pose at each time, the events it delivers, the three wrap
 * modes, and cross-fades between skeletal clips. A sink component on the animated object records
 * the events it receives as strings, so order and frame can be compared in one check. Most tests
 * fill in the shared clip, make the animator, play by name and then step the world in 0.1 s
 * frames. Several let a receiver interfere during delivery, by changing clip or destroying its own
 * object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "support/TestTypes.h"
#include "support/TestWorld.h"

namespace seam {

// Receives animation events and notes the game time and argument of each.
class EventSink : public Component {
 public:
  std::vector<std::string> calls;
  // Writes the argument as whole hundredths and the world's frame count, so 0.25 delivered in
  // frame 3 reads "Mark 25 at 3".
  void Mark(float value) {
    calls.push_back("Mark " + std::to_string(static_cast<int>(value * 100)) + " at " +
                    std::to_string(GetWorld().FrameCount()));
  }
  void Named(std::string_view text) { calls.push_back("Named " + std::string(text)); }
  // Calls Play while the animator is still delivering the old clip's events.
  void SwitchClip() {
    calls.push_back("SwitchClip");
    GetComponent<Animator>()->Play("other");
  }
  void DestroyMe() {
    calls.push_back("DestroyMe");
    // Comes last, so nothing of this component is touched once its owner is being destroyed.
    GetWorld().Destroy(Owner());
  }
};

// Binds the strings that events carry in their method field to the sink's methods. An event whose
// name is not bound here finds no receiver.
void RegisterEventSink(TypeRegistry& types) {
  RegisterComponent<EventSink, Component>(types, "EventSink")
      .Method("Mark", &EventSink::Mark)
      .Method("Named", &EventSink::Named)
      .Method("SwitchClip", &EventSink::SwitchClip)
      .Method("DestroyMe", &EventSink::DestroyMe);
}

// This file's own types, registered once by its tests.
void RegisterAnimatorTestTypes(TypeRegistry& types) {
  RegisterEventSink(types);
}

namespace {

// Leaves stringArgument at its default; a test that needs it sets it afterwards.
AnimationEvent Event(float time, std::string method, float arg = 0) {
  AnimationEvent e;
  e.time = time;
  e.method = std::move(method);
  e.floatArgument = arg;
  return e;
}

// One animated object with a sink, stepped at 0.1 s frames.
struct AnimatedObject : ::testing::Test {
  // The members depend on this order: types are registered before the world exists, the object
  // comes from the world, and the sink is added to the object.
  test::TestTypes types{RegisterAnimatorTestTypes};
  World world;
  SceneObject& object = world.CreateObject("walker");
  std::shared_ptr<AnimationClip> clip = std::make_shared<AnimationClip>();
  EventSink& sink = object.AddComponent<EventSink>();
  Animator* animator = nullptr;

  AnimatedObject() {
    clip->name = "walk";
    clip->length = 1;
    // This track names no path, so it moves the animated object itself. Its z runs from 0 to 10 in
    // one second, which makes Z() ten times the clip time: 3 after three frames.
    AnimationTrack move;
    move.property = AnimatedProperty::LocalPosition;
    move.keys = {{0, {0, 0, 0}}, {1, {0, 0, 10}}};
    clip->tracks.push_back(move);
  }
  // Sets the wrap mode on the shared clip and adds an animator that holds it. Nothing is played
  // here; the caller does that, or sets playOnEnable.
  Animator& Make(AnimationWrap wrap) {
    clip->wrap = wrap;
    animator = &object.AddComponent<Animator>([&](Animator& a) { a.clips = {clip}; });
    return *animator;
  }
  void Frames(int n) { test::Frames(world, n, 0.1f); }
  float Z() const { return object.GetTransform().LocalPosition().z; }
};

TEST_F(AnimatedObject, OnceInterpolatesFiresEventsAtTheirFramesAndHoldsTheEnd) {
  clip->events = {Event(0, "Mark", 0), Event(0.25f, "Mark", 0.25f), Event(1, "Mark", 1)};
  Animator& a = Make(AnimationWrap::Once);
  ASSERT_TRUE(a.Play("walk"));
  EXPECT_FLOAT_EQ(Z(), 0);
  Frames(1);
  EXPECT_NEAR(Z(), 1, 1e-4);
  Frames(2);
  EXPECT_NEAR(Z(), 3, 1e-4);
  // Thirteen frames make 1.3 s, three frames beyond the end. The pose stays at 10 and the event at
  // 1 is not repeated.
  Frames(10);
  EXPECT_NEAR(Z(), 10, 1e-4);
  EXPECT_FALSE(a.IsPlaying());
  // The event at 0 fires with the first advance, 0.25 in the frame that passes it (frame 3).
  EXPECT_EQ(sink.calls,
            (std::vector<std::string>{"Mark 0 at 1", "Mark 25 at 3", "Mark 100 at 10"}));
}

TEST_F(AnimatedObject, LoopFiresEachEventOncePerCycleEvenAcrossLongFrames) {
  clip->events = {Event(0.5f, "Mark", 0.5f)};
  Animator& a = Make(AnimationWrap::Loop);
  a.Play("walk");
  Frames(25);  // 2.5 s: the middle is passed at 0.5, 1.5 and 2.5
  EXPECT_EQ(sink.calls.size(), 3u);
  EXPECT_TRUE(a.IsPlaying());
  // 2.5 s into a loop of 1 s leaves clip time 0.5, so z is 5.
  EXPECT_NEAR(Z(), 5, 1e-3);
  sink.calls.clear();
  // Going from 2.5 to 5.5 s crosses 3.5, 4.5 and 5.5. The middle at 2.5 was already delivered and
  // must not count again.
  a.Advance(3.0f);  // one long step crosses three more middles
  EXPECT_EQ(sink.calls.size(), 3u);
}

TEST_F(AnimatedObject, PingPongSwingsBackAndFiresOnTheWayOutAndBack) {
  clip->events = {Event(0.8f, "Mark", 0.8f)};
  Animator& a = Make(AnimationWrap::PingPong);
  a.Play("walk");
  Frames(10);
  EXPECT_NEAR(Z(), 10, 1e-3);
  // Travel beyond the length runs backwards: at 1.5 s the clip time is 2 - 1.5 = 0.5, and at 2 s
  // it is back at 0.
  Frames(5);
  EXPECT_NEAR(Z(), 5, 1e-3);
  Frames(5);
  EXPECT_NEAR(Z(), 0, 1e-3);
  // 0.8 is passed at travel 0.8 (frame 8) and at 1.2 on the way back (frame 12).
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"Mark 80 at 8", "Mark 80 at 12"}));
}

TEST_F(AnimatedObject, DisablingFreezesThePoseAndReEnablingRestartsTheDefaultClip) {
  Animator& a = Make(AnimationWrap::Loop);
  a.playOnEnable = "walk";
  // The animator was made before playOnEnable was set, so it is switched off and on to start the
  // clip.
  a.SetEnabled(false);
  a.SetEnabled(true);
  Frames(3);
  float frozen = Z();
  EXPECT_NEAR(frozen, 3, 1e-3);
  a.SetEnabled(false);
  Frames(4);
  EXPECT_FLOAT_EQ(Z(), frozen);
  a.SetEnabled(true);
  // No frame has run since enabling, so the restart itself puts the object in the clip's first
  // pose.
  EXPECT_FLOAT_EQ(Z(), 0);
}

TEST_F(AnimatedObject, EventsPassTheArgumentTheMethodTakes) {
  // Named takes text, so it receives stringArgument and the float is not used.
  AnimationEvent named = Event(0.1f, "Named");
  named.stringArgument = "left";
  clip->events = {named};
  Make(AnimationWrap::Once).Play("walk");
  Frames(2);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"Named left"}));
}

TEST_F(AnimatedObject, AReceiverThatStartsAnotherClipEndsTheOldClipsEvents) {
  auto other = std::make_shared<AnimationClip>();
  other->name = "other";
  other->length = 5;
  // Both events fall due in the same frame. The first one changes the clip, and the second belongs
  // to the clip just left, so it must not arrive.
  clip->events = {Event(0.2f, "SwitchClip"), Event(0.2f, "Mark", 0.2f)};
  Animator& a = Make(AnimationWrap::Once);
  // Play looks clips up by name in this list, so the clip SwitchClip asks for has to be in it.
  a.clips.push_back(other);
  a.Play("walk");
  Frames(3);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"SwitchClip"}));
  EXPECT_EQ(a.CurrentClip(), other.get());
}

TEST_F(AnimatedObject, AReceiverThatDestroysTheObjectStopsTheRestSafely) {
  clip->events = {Event(0.1f, "DestroyMe"), Event(0.1f, "Mark", 0.1f)};
  Make(AnimationWrap::Once).Play("walk");
  // Taken before the destruction, because afterwards the plain references object and sink can no
  // longer be used to ask what happened.
  Ref<SceneObject> watched(object);
  Log::Capture capture;
  Frames(3);
  EXPECT_TRUE(watched.IsAbsent());
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(AnimatedObject, UnknownClipsAndReceiverlessEventsAreLoggedNotFatal) {
  Log::Capture capture;
  clip->events = {Event(0.1f, "NoSuchMethod")};
  Animator& a = Make(AnimationWrap::Once);
  EXPECT_FALSE(a.Play("run"));
  EXPECT_FALSE(a.IsPlaying());
  a.Play("walk");
  Frames(2);
  // One line comes from the refused Play and one from the event without a receiver, in that order.
  // The event is passed once, so it is logged once.
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_NE(capture.Lines()[0].find("no clip named 'run'"), std::string::npos);
  EXPECT_NE(capture.Lines()[1].find("'NoSuchMethod' has no receiver"), std::string::npos);
}

TEST_F(AnimatedObject, TracksReachChildrenByPathAndAnimateRotationAndScale) {
  SceneObject& arm = world.CreateObject("Arm", &object.GetTransform());
  SceneObject& hand = world.CreateObject("Hand", &arm.GetTransform());
  // Paths start below the animated object, so "Arm/Hand" is its grandchild. The "Leg" track
  // matches no child and must not disturb the other two.
  AnimationTrack turn{
      "Arm/Hand", AnimatedProperty::LocalRotation, {{0, {0, 0, -60}}, {1, {0, 0, 60}}}};
  AnimationTrack grow{"Arm", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {1, {3, 3, 3}}}};
  AnimationTrack lost{"Leg", AnimatedProperty::LocalScale, {{0, {9, 9, 9}}}};
  clip->tracks = {turn, grow, lost};
  Make(AnimationWrap::Once).Play("walk");
  // Half way, the rotation is midway between -60 and 60, and the scale midway between 1 and 3.
  Frames(5);
  EXPECT_NEAR(hand.GetTransform().LocalEulerAngles().z, 0, 1e-3);
  EXPECT_EQ(arm.GetTransform().LocalScale(), Vec3(2, 2, 2));
  Frames(2);
  // At 0.7 s the angle is -60 + 0.7 * 120 = 24 degrees.
  EXPECT_NEAR(hand.GetTransform().LocalRotation().z, Quat::Euler(0, 0, 24).z, 1e-4);
}

// Skeletal clips: the animator hands the front end clip names and times; a Play with a
// cross-fade blends from the clip shown before, whose own time keeps running, while ends and
// events are the new clip's alone, at the same frames as without a fade.
TEST_F(AnimatedObject, ACrossFadeBlendsFromTheShownClipWhileEndsAndEventsKeepTheirFrames) {
  auto skeletal = [](std::string name, float length, AnimationWrap wrap) {
    auto c = std::make_shared<AnimationClip>();
    c->name = c->skeletal = std::move(name);
    c->length = length;
    c->wrap = wrap;
    return c;
  };
  auto run = skeletal("Run", 0.5f, AnimationWrap::Loop);
  auto stumble = skeletal("Stumble", 0.45f, AnimationWrap::Once);
  stumble->events = {Event(0.25f, "Mark", 0.25f)};
  clip->wrap = AnimationWrap::Once;  // "walk": tracks only, no skeletal clip
  struct Case {
    float fade;
  };
  // Each round uses a new object in the same world. Frame counts therefore differ between rounds,
  // and the marks are compared by number rather than by text.
  for (Case c : {Case{0}, Case{0.25f}}) {
    SCOPED_TRACE(c.fade);
    SceneObject& o = world.CreateObject("runner");
    EventSink& marks = o.AddComponent<EventSink>();
    Animator& a = o.AddComponent<Animator>([&](Animator& x) {
      x.clips = {run, stumble, clip};
      x.crossFade = c.fade;
    });
    ASSERT_TRUE(a.Play("Run"));
    SkeletalPose p = a.Skeletal();
    EXPECT_EQ(p.clip, run.get());
    EXPECT_EQ(p.from, nullptr) << "nothing shown before: no fade";
    Frames(2);  // Run at 0.2
    a.Play("Stumble");
    Frames(1);
    p = a.Skeletal();
    EXPECT_EQ(p.clip, stumble.get());
    EXPECT_NEAR(p.time, 0.1f, 1e-5);
    if (c.fade > 0) {
      EXPECT_EQ(p.from, run.get());
      EXPECT_NEAR(p.fromTime, 0.3f, 1e-5) << "the clip faded from keeps running";
      // The weight is the new clip's share: 0.1 s into a fade of 0.25 s gives 0.4.
      EXPECT_NEAR(p.weight, 0.4f, 1e-5);
    } else {
      EXPECT_EQ(p.from, nullptr);
      EXPECT_EQ(p.weight, 1);
    }
    // Stumble is now at 0.3 s, past both the fade's 0.25 s and its event at 0.25.
    Frames(2);
    EXPECT_EQ(a.Skeletal().from, nullptr) << "the fade is over after its time";
    EXPECT_EQ(marks.calls.size(), 1u);
    EXPECT_TRUE(a.IsPlaying());
    Frames(2);  // Stumble ends at 0.45, in the fifth frame after it began
    EXPECT_FALSE(a.IsPlaying());
    // Five frames make 0.5 s, but a Once clip holds its time at its length.
    EXPECT_NEAR(a.Skeletal().time, 0.45f, 1e-5);
    // A clip without a skeletal name shows the rest pose, faded into from the last one.
    a.Play("walk");
    p = a.Skeletal();
    EXPECT_EQ(p.clip, nullptr);
    EXPECT_EQ(p.from, c.fade > 0 ? stumble.get() : nullptr);
    world.Destroy(o);
  }
}

TEST_F(AnimatedObject, ACopyPlaysTheSameClipOnItsOwnObject) {
  Animator& a = Make(AnimationWrap::Once);
  a.playOnEnable = "walk";
  // The copy takes over playOnEnable and starts by itself, without a Play call; four frames bring
  // it to z 4.
  SceneObject& copy = world.Instantiate(object);
  Frames(4);
  EXPECT_NEAR(copy.GetTransform().LocalPosition().z, 4, 1e-3);
  ASSERT_NE(copy.GetComponent<Animator>(), nullptr);
  EXPECT_EQ(copy.GetComponent<Animator>()->clips[0], clip);  // shared asset
}

}  // namespace
}  // namespace seam
