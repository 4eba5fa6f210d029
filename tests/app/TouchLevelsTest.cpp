// The shipped levels with a kart and with a fitting stop, played by the autopilot through its
// touches alone: the kart turns with the runner's steering, both ways over the season, and its
// front wheels with it; the garment on the rack is dragged onto her before the stop gives up
// waiting, and a stop nobody drags at lets her run on without it. While the stop holds her, no
// finger movement steers her and the garment is drawn under the finger, so dropping it on her
// body dresses her; once the stop lets her go, the finger steers again.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "dress/DressPieceCollectable.h"
#include "flow/LevelManager.h"
#include "movement/DragStop.h"
#include "movement/Player.h"
#include "movement/Ride.h"
#include "movement/WheelDirection.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/store/MemoryStore.h"
#include "support/SoundPlays.h"

namespace seam {
namespace {

// One shipped level from its stored index, with the autopilot at the finger.
struct LevelRun {
  explicit LevelRun(int index) {
    store->SetInt("ActiveLevelDataxaa", index);
    session.emplace(DiskContentFiles::DefaultRoot(), store, 11, script);
    pilot.emplace(session->GetWorld(), script);
  }
  World& GetWorld() { return session->GetWorld(); }
  void Frame() {
    pilot->BeforeFrame();
    session->Step();
  }
  Player& Runner() { return *Player::Instance(GetWorld()); }
  float RunZ() { return Runner().Owner().GetTransform().Position().z; }
  template <class T>
  Ref<T> Find() {
    for (SceneObject* r : GetWorld().Roots()) {
      if (T* t = r->GetComponentInChildren<T>(true)) return Ref<T>(t);
    }
    return {};
  }
  // Plays until `reached` holds, for at most 100 seconds of play; whether it was reached.
  template <class F>
  bool PlayUntil(F reached) {
    for (int i = 0; i < 6000 && !reached(); ++i) Frame();
    return reached();
  }
  // Plays until the level has ended with its scene load; its result.
  std::string PlayToTheEnd() {
    while (session->LevelsFinished() == 0 && session->Frames() < 12000) Frame();
    return session->LevelsFinished() ? session->Finished().front().result : "unfinished";
  }

  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  std::optional<GameSession> session;
  std::optional<Autopilot> pilot;
};

// The stored indices of the levels holding a T, by loading each level of the season.
template <class T>
std::vector<int> LevelsWith() {
  std::vector<int> found;
  const int count = static_cast<int>(LevelRun(0).Find<LevelManager>()->levels.size());
  for (int i = 0; i < count; ++i) {
    if (LevelRun(i).Find<T>()) found.push_back(i);
  }
  return found;
}

// Where a box of `size` about `centre` in `t`'s space is drawn; false when any corner lies
// behind the camera.
bool ScreenBoxOf(const Camera& camera, const Transform& t, Vec3 centre, Vec3 size, Vec2& low,
                 Vec2& high) {
  low = {1e9f, 1e9f};
  high = {-1e9f, -1e9f};
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) {
        const Vec3 p = t.TransformPoint(centre + Vec3{x * size.x, y * size.y, z * size.z});
        if (!camera.IsInFront(p)) return false;
        const Vec2 s = camera.WorldToScreenPoint(p);
        low = {std::min(low.x, s.x), std::min(low.y, s.y)};
        high = {std::max(high.x, s.x), std::max(high.y, s.y)};
      }
  return true;
}

float SignedYaw(const Transform& t) {
  const float y = t.EulerAngles().y;
  return y > 180 ? y - 360 : y;
}

TEST(TouchLevelsTest, TheKartTurnsWithTheSteeringAndTheLevelIsWon) {
  const std::vector<int> levels = LevelsWith<Ride>();
  ASSERT_GE(levels.size(), 2u);
  float left = 0, right = 0;  // over all the kart levels
  for (int index : levels) {
    SCOPED_TRACE("level index " + std::to_string(index));
    LevelRun run(index);
    Ref<Ride> ride = run.Find<Ride>();
    Ref<WheelDirection> wheel = ride->Owner().GetComponent<WheelDirection>();
    ASSERT_TRUE(wheel);
    ASSERT_FALSE(wheel->wheels.empty());
    const Transform& kart = ride->Owner().GetTransform();
    float worstGap = 0, worstWheel = 0, widest = 0, movedBeforeWidest = 0;
    std::deque<float> lastX;  // the body's x over the last frames
    int riddenFrames = 0;
    // The sign over the track tells her to hop in; while it shows it never covers her.
    const Transform* hintAt = ride->Owner().GetTransform().Parent()->Find("Hint");
    ASSERT_NE(hintAt, nullptr);
    const SceneObject& hint = hintAt->Owner();
    ASSERT_NE(hintAt->Find("Board"), nullptr);
    const Transform& board = *hintAt->Find("Board");
    const Camera& camera = *Camera::Main(run.GetWorld());
    const Transform& body = run.Runner().swerve.moveTransform->GetTransform();
    bool hintSeen = false;
    ASSERT_TRUE(run.PlayUntil([&] {
      Vec2 signLow, signHigh, herLow, herHigh;
      if (hint.ActiveInTree() && ScreenBoxOf(camera, board, {}, {1, 1, 1}, signLow, signHigh) &&
          ScreenBoxOf(camera, body, {0, 0.9f, 0}, {0.8f, 1.8f, 0.6f}, herLow, herHigh)) {
        hintSeen = true;
        EXPECT_FALSE(signLow.x < herHigh.x && herLow.x < signHigh.x && signLow.y < herHigh.y &&
                     herLow.y < signHigh.y)
            << "the sign covers her at frame " << run.session->Frames();
      }
      return ride->Riding();
    })) << "the runner never boarded";
    EXPECT_TRUE(hintSeen);
    EXPECT_FALSE(hint.ActiveInTree()) << "the sign goes once she is in";
    const auto kartPlays = [&] { return test::Plays(run.GetWorld(), "kart"); };
    EXPECT_EQ(kartPlays(), 1) << "the kart honks as she boards";
    while (ride->Riding()) {
      run.Frame();
      ++riddenFrames;
      const Vec3 body = run.Runner().swerve.moveTransform->GetTransform().Position();
      lastX.push_back(body.x);
      if (lastX.size() > 8) lastX.pop_front();
      worstGap =
          std::max(worstGap, std::hypot(kart.Position().x - body.x, kart.Position().z - body.z));
      const float yaw = SignedYaw(kart);
      left = std::min(left, yaw);
      right = std::max(right, yaw);
      if (std::fabs(yaw) > std::fabs(widest)) {
        widest = yaw;
        movedBeforeWidest = lastX.back() - lastX.front();
      }
      for (const Ref<SceneObject>& w : wheel->wheels) {
        worstWheel =
            std::max(worstWheel, Quat::Angle(w->GetTransform().Rotation(), kart.Rotation()));
      }
    }
    EXPECT_GT(riddenFrames, 200);
    EXPECT_LT(worstGap, 0.3f) << "the kart stays under the runner";
    EXPECT_GT(std::fabs(widest), 10.0f) << "the kart turned";
    EXPECT_GT(widest * movedBeforeWidest, 0.0f)
        << "its widest turn (" << widest << ") is the way she was steering (" << movedBeforeWidest
        << ")";
    EXPECT_LT(worstWheel, 0.01f) << "the front wheels keep the kart's world rotation";
    EXPECT_EQ(run.Runner().swap, 0.0f) << "stepping off clears the steering value";
    const Vec3 parked = kart.Position();
    for (int i = 0; i < 60; ++i) run.Frame();
    EXPECT_EQ(kart.Position(), parked) << "the kart stays where she stepped off";
    EXPECT_NEAR(SignedYaw(kart), 0.0f, 1.0f) << "and straightens up";
    EXPECT_EQ(run.PlayToTheEnd(), "won");
    EXPECT_EQ(kartPlays(), 1) << "and only then";
  }
  EXPECT_LT(left, -10.0f);
  EXPECT_GT(right, 10.0f);
}

TEST(TouchLevelsTest, TheGarmentIsDraggedOntoTheWaitingRunnerAndTheLevelIsWon) {
  const std::vector<int> levels = LevelsWith<DragStop>();
  ASSERT_GE(levels.size(), 2u);
  for (int index : levels) {
    SCOPED_TRACE("level index " + std::to_string(index));
    LevelRun run(index);
    Ref<DragStop> stop = run.Find<DragStop>();
    ASSERT_TRUE(run.PlayUntil([&] { return stop->Waiting(); }))
        << "the runner never reached the stop";
    EXPECT_TRUE(stop->hint->ActiveInTree());
    EXPECT_FALSE(stop->surface->ActiveInTree()) << "not under the thumb that was steering";
    const float heldAt = run.RunZ();
    const Vec3 rack = stop->dragged->GetTransform().Position();
    const int collects = test::Plays(run.GetWorld(), "collect");
    // The garment as drawn: shown larger on the rack than she wears it.
    Ref<Renderer> shown;
    for (const DressPieceCollectable* c :
         stop->dragged->GetComponentsInChildren<DressPieceCollectable>())
      shown = c->myRenderer;
    ASSERT_TRUE(shown);
    const float onTheRack = shown->GetTransform().LossyScale().x;
    float carried = onTheRack;
    int waited = 0;
    bool surfaceShown = false;
    while (stop->Waiting()) {
      run.Frame();
      ++waited;
      if (stop->dragged->ActiveInTree()) carried = shown->GetTransform().LossyScale().x;
      if (stop->Waiting()) {
        ASSERT_EQ(run.RunZ(), heldAt) << "the forward run is held";
        surfaceShown = surfaceShown || stop->surface->ActiveInTree();
      }
    }
    EXPECT_TRUE(surfaceShown);
    // Well before the stop would give up: ended by the drag, not by the wait.
    EXPECT_LT(waited * GameSession::kFrameSeconds, stop->waitSeconds - 1);
    EXPECT_FALSE(stop->dragged->ActiveInTree()) << "the garment was put on";
    EXPECT_EQ(test::Plays(run.GetWorld(), "collect"), collects + 1) << "with one chime";
    EXPECT_FALSE(stop->surface->ActiveInTree());
    EXPECT_FALSE(stop->hint->ActiveInTree());
    EXPECT_GT(std::fabs(rack.x), run.Runner().swerve.border.max + 1)
        << "the rack stands out of the steering's reach";
    for (int i = 0; i < 30; ++i) run.Frame();
    EXPECT_GT(run.RunZ(), heldAt + 1) << "she runs on";
    // As it reached her on the finger it was drawn at the size she wears it at (once her pop on
    // putting it on has settled).
    const Renderer* worn = nullptr;
    for (const Renderer* r : run.Runner().Owner().GetComponentsInChildren<Renderer>()) {
      if (r->mesh && r->mesh->path == shown->mesh->path) worn = r;
    }
    ASSERT_NE(worn, nullptr) << "she wears the garment's model";
    EXPECT_GT(onTheRack, carried * 1.05f) << "larger on the rack";
    EXPECT_NEAR(carried, worn->GetTransform().LossyScale().x, 0.01f * carried);
    EXPECT_EQ(run.PlayToTheEnd(), "won");
  }
}

// How a player's finger moves while the runner waits at a fitting stop.
struct StopDrag {
  const char* name;
  // Lift the steering thumb first, so the rug comes out, and press on the garment.
  bool onTheGarment;
  // The whole movement in pixels, over 30 frames, unless it ends on her at `dropAt` over her
  // feet.
  Vec2 delta;
  std::optional<float> dropAt;
};

// Plays level `index` to its fitting stop and moves a finger there as `drag` says: the runner
// keeps her place across the track until the stop lets her go, and the finger steers her then.
void DragAtTheStop(int index, const StopDrag& drag) {
  LevelRun run(index);
  Ref<DragStop> stop = run.Find<DragStop>();
  ASSERT_TRUE(run.PlayUntil([&] { return stop->Waiting(); }));
  const Transform& body = run.Runner().swerve.moveTransform->GetTransform();
  const Transform& garment = stop->dragged->GetTransform();
  const Camera& camera = *Camera::Main(run.GetWorld());
  // The autopilot's thumb is down from its steering; from here the script alone plays.
  ScriptedInput& finger = *run.script;
  // Where a player sees the garment: turning over its ring.
  const Transform& drawn = stop->dragged->GetComponentInChildren<Animator>()->GetTransform();
  Vec2 pressed;
  if (drag.onTheGarment) {
    finger.Release();
    for (int i = 0; i < 10 && !stop->Dragging(); ++i) run.session->Step();
    ASSERT_TRUE(stop->Dragging()) << "the rug comes out once the thumb is up";
    pressed = camera.WorldToScreenPoint(drawn.Position());
    finger.Press(pressed);
    run.session->Step();
  }
  const float heldX = body.Position().x;
  const Vec3 rack = garment.Position();
  const Vec2 delta =
      drag.dropAt ? camera.WorldToScreenPoint(body.Position() + Vec3{0, *drag.dropAt, 0}) - pressed
                  : drag.delta;
  finger.Drag(delta, 30);
  for (int i = 0; i < 30 && stop->Waiting(); ++i) {
    run.session->Step();
    ASSERT_EQ(body.Position().x, heldX) << "frame " << i << " of the drag steered her";
  }
  if (drag.onTheGarment && stop->Waiting()) {
    EXPECT_GT((garment.Position() - rack).Magnitude(), 0.5f) << "the garment follows";
    // Within the camera's sway and the garment's bob.
    EXPECT_LT((camera.WorldToScreenPoint(drawn.Position()) - (pressed + delta)).Magnitude(), 20)
        << "drawn under the finger";
  }
  // Whether the drag or the wait ends the stop, the finger stays down and steers at once.
  for (int i = 0; i < 600 && stop->Waiting(); ++i) {
    finger.Hold(1);
    run.session->Step();
    ASSERT_EQ(body.Position().x, heldX);
  }
  ASSERT_FALSE(stop->Waiting());
  if (drag.dropAt) {
    EXPECT_FALSE(stop->dragged->ActiveInTree()) << "she wears it";
  }
  // What is left of a drag that put the garment on her steers her already.
  while (!finger.Finished()) run.session->Step();
  const float letGo = body.Position().x;
  const float towardsTheMiddle = letGo > 0 ? -1.0f : 1.0f;
  finger.Drag({60 * towardsTheMiddle, 0}, 6);
  for (int i = 0; i < 6; ++i) run.session->Step();
  EXPECT_GT((body.Position().x - letGo) * towardsTheMiddle, 0.15f) << "the finger steers again";
}

TEST(TouchLevelsTest, AFingerDraggingAtAStopMovesOnlyTheGarmentAndSteersOnceTheStopEnds) {
  const StopDrag drags[] = {
      {"the steering thumb kept down and moved sideways", false, {-150, 0}, {}},
      {"the garment dragged sideways across the rug", true, {-200, 0}, {}},
      {"the garment dragged up and across", true, {-120, -160}, {}},
      {"the garment dropped on her middle", true, {}, 0.9f},
      {"the garment dropped on her head", true, {}, 1.6f},
      {"the garment dropped on her knees", true, {}, 0.4f},
  };
  const std::vector<int> levels = LevelsWith<DragStop>();
  ASSERT_FALSE(levels.empty());
  for (int index : levels) {
    for (const StopDrag& drag : drags) {
      SCOPED_TRACE("level index " + std::to_string(index) + ": " + drag.name);
      DragAtTheStop(index, drag);
    }
  }
}

TEST(TouchLevelsTest, AStopNobodyDragsAtLetsTheRunnerGoOnWithoutTheGarment) {
  LevelRun run(LevelsWith<DragStop>().front());
  Ref<DragStop> stop = run.Find<DragStop>();
  ASSERT_TRUE(run.PlayUntil([&] { return stop->Waiting(); }));
  const float heldAt = run.RunZ();
  run.script->Release();
  const int patience = static_cast<int>(stop->waitSeconds / GameSession::kFrameSeconds);
  for (int i = 0; i < patience - 5; ++i) run.session->Step();
  EXPECT_TRUE(stop->Waiting());
  for (int i = 0; i < 10; ++i) run.session->Step();
  EXPECT_FALSE(stop->Waiting());
  EXPECT_TRUE(stop->dragged->ActiveInTree()) << "the garment is still on its rack";
  EXPECT_FALSE(stop->surface->ActiveInTree()) << "so later touches drag nothing";
  for (int i = 0; i < 30; ++i) run.session->Step();
  EXPECT_GT(run.RunZ(), heldAt + 1);
}

}  // namespace
}  // namespace seam
