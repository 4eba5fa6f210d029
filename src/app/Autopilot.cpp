#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "movement/DragObject.h"
#include "movement/DragStop.h"
#include "movement/Player.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/TreeWalk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace seam {

namespace {

// A person needs about a third of a second to see a button and tap it.
constexpr int kReactionFrames = 20;
// Where the thumb rests while steering, as a share of the screen; nothing on the in-game
// screen is pressed there.
constexpr Vec2 kThumbRest{0.5f, 0.3f};
constexpr float kLaneStep = 0.1f;
// Half the runner's width, added to a thing's own half width when testing a lane against it.
constexpr float kRunnerHalfWidth = 0.3f;

// The aim's error halves its distance to a fresh draw in this many frames: a person who aims
// beside a thing keeps aiming beside it for a while.
constexpr float kAimErrorHalfLifeFrames = 30;

}  // namespace

const Skill& Skill::Best() {
  // Looks every 50 ms, well under a person's reaction time, and acts at once.
  static const Skill best{"best", 0, 45, 2.5f, 8, 3, 0};
  return best;
}

const std::vector<Skill>& Skill::People() {
  // A practised player sees a thing coming two seconds off and reacts in a fifth of a second;
  // a beginner watches the runner's feet, reacts late, drags slowly and aims loosely.
  static const std::vector<Skill> people = {
      {"novice", 27, 14, 0.9f, 3, 8, 0.35f},
      {"average", 18, 22, 1.4f, 4, 6, 0.2f},
      {"expert", 12, 32, 2.0f, 6, 4, 0.08f},
  };
  return people;
}

const Skill* Skill::Find(const std::string& name) {
  if (name.empty() || name == Best().name) return &Best();
  for (const Skill& s : People()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const std::vector<Autopilot::Interest>& Autopilot::Interests() {
  static const std::vector<Interest> interests = {
      // Avoided first: an obstacle that is also something else still counts as an obstacle.
      {"ObstacleTrigger", -6},
      {"ObstacleDropTrigger", -5},
      {"Obstacle", -5},
      {"CollectableTrigger", 3},
      {"DressPieceCollectable", 2},
      {"PinCollectable", 1.5f},
      {"Coin", 1.2f},
      {"Gate", 1.0f},
  };
  return interests;
}

const std::vector<std::string>& Autopilot::ButtonsToPress() {
  // The multiplied reward before the plain one: the plain button shows up later anyway.
  static const std::vector<std::string> names = {"ClaimButton", "ContinueButton", "NextButton",
                                                 "PlainRewardButton", "StartButton"};
  return names;
}

Autopilot::Autopilot(World& world, std::shared_ptr<ScriptedInput> input, const Skill& skill,
                     uint64_t seed)
    : world_(world), input_(std::move(input)), skill_(skill), aimRandom_(seed ^ 0xA11Dull) {
  for (const Interest& i : Interests()) {
    if (const TypeInfo* t = TypeRegistry::Global().Find(i.typeName))
      interests_.push_back({t, i.weight});
  }
}

void Autopilot::Rescan() {
  items_.clear();
  pressed_.clear();
  hasTarget_ = false;
  seen_.clear();
  aimError_ = 0;
  dragging_ = false;
  dragSeenFrames_ = 0;
  dragStop_ = {};
  Player* runner = Player::Instance(world_);
  runner_ = Ref<Component>(runner);
  if (!runner) return;
  const TypeRegistry& registry = TypeRegistry::Global();
  const Transform& self = runner->Owner().GetTransform();
  for (SceneObject* root : world_.Roots()) {
    if (&root->GetTransform() == &self) continue;  // the runner's own volumes are not targets
    for (Component* c : root->GetComponentsInChildren<Component>(true)) {
      if (auto* stop = dynamic_cast<DragStop*>(c)) dragStop_ = Ref<Component>(stop);
      const TypeInfo* type = registry.TypeOf(*c);
      if (!type) continue;
      for (const auto& [interest, weight] : interests_) {
        if (!type->IsA(*interest)) continue;
        Item item;
        item.object = Ref<SceneObject>(&c->Owner());
        Collider* collider = c->Owner().GetComponent<Collider>();
        if (!collider) collider = c->Owner().GetComponentInChildren<Collider>(true);
        item.collider = Ref<Component>(collider);
        item.weight = weight;
        items_.push_back(item);
        break;
      }
    }
  }
  RescanButtons();
}

void Autopilot::RescanButtons() {
  framesSinceButtonScan_ = 0;
  buttons_.clear();
  const auto& wanted = ButtonsToPress();
  // By name first: a name compare per object instead of a type test per component, with the
  // same buttons in the same order (scene order, then component order).
  WalkTrees(world_.Roots(), [&](SceneObject& o) {
    if (std::find(wanted.begin(), wanted.end(), o.Name()) != wanted.end()) {
      for (Button* b : o.GetComponents<Button>()) buttons_.emplace_back(b);
    }
    return WalkResult::Continue;
  });
}

float Autopilot::ChooseLane(const Player& runner, float currentX, float minX, float maxX) {
  if (maxX < minX) std::swap(minX, maxX);
  const int lanes = std::max(1, static_cast<int>(std::round((maxX - minX) / kLaneStep)) + 1);
  static thread_local std::vector<float> score;
  score.assign(static_cast<size_t>(lanes), 0.0f);
  const Vec3 root = runner.Owner().GetTransform().Position();
  const float speed = std::max(1.0f, runner.verticalMove.moveSpeed);
  const float horizon = std::max(skill_.lookAheadMin, speed * skill_.lookAheadSeconds);
  static thread_local std::vector<std::pair<float, float>> nearObstacles;
  nearObstacles.clear();
  for (const Item& item : items_) {
    SceneObject* o = item.object.Get();
    if (!o || !o->ActiveInTree()) continue;
    float centerX, halfWidth, nearZ, farZ;
    if (Component* c = item.collider.Get()) {
      if (!c->IsActiveAndEnabled()) continue;
      const Bounds b = static_cast<Collider*>(c)->GetBounds();
      centerX = (b.Min().x + b.Max().x) / 2;
      halfWidth = (b.Max().x - b.Min().x) / 2;
      nearZ = b.Min().z;
      farZ = b.Max().z;
    } else {
      const Vec3 p = o->GetTransform().Position();
      centerX = p.x;
      halfWidth = 0.4f;
      nearZ = farZ = p.z;
    }
    const float dz = nearZ - root.z;
    if (farZ < root.z - 0.2f || dz > horizon) continue;
    const float nearness = 1.0f / (1.0f + std::max(0.0f, dz) * 0.25f);
    const float reach = halfWidth + kRunnerHalfWidth + (item.weight < 0 ? 0.15f : 0.0f);
    const float local = centerX - root.x;
    const int from = std::max(0, static_cast<int>(std::floor((local - reach - minX) / kLaneStep)));
    const int to =
        std::min(lanes - 1, static_cast<int>(std::ceil((local + reach - minX) / kLaneStep)));
    for (int i = from; i <= to; ++i) {
      const float d = std::fabs(minX + static_cast<float>(i) * kLaneStep - local);
      if (d >= reach) continue;
      // Seeking prefers the middle of a thing; avoiding treats all of it alike.
      const float shape = item.weight > 0 ? 1.0f - 0.5f * d / reach : 1.0f;
      score[static_cast<size_t>(i)] += item.weight * nearness * shape;
    }
    // An obstacle about to be reached also blocks the way across it: a lane on its far side
    // cannot be reached by running through it.
    if (item.weight < 0 && dz < speed * 0.6f)
      nearObstacles.push_back({local - reach, local + reach});
  }
  int best = 0;
  float bestScore = -1e30f;
  for (int i = 0; i < lanes; ++i) {
    const float x = minX + static_cast<float>(i) * kLaneStep;
    const float from = std::min(x, currentX), to = std::max(x, currentX);
    bool blocked = false;
    for (const auto& [left, right] : nearObstacles)
      blocked = blocked || (from < right && to > left);
    // A small pull towards where the runner already is keeps it from wandering.
    const float s =
        score[static_cast<size_t>(i)] - 0.04f * std::fabs(x - currentX) - (blocked ? 100.0f : 0.0f);
    if (s > bestScore) {
      bestScore = s;
      best = i;
    }
  }
  return minX + static_cast<float>(best) * kLaneStep;
}

Button* Autopilot::ButtonToPress() {
  Button* found = nullptr;
  size_t rank = SIZE_MAX;
  const auto& wanted = ButtonsToPress();
  for (const Ref<Component>& ref : buttons_) {
    auto* b = static_cast<Button*>(ref.Get());
    if (!b || !b->CanClick()) continue;
    // A button that was pressed and is still there did not help: a person tries another one
    // that is on the screen (the plain reward after a claim that found no video) before
    // pressing it again.
    const bool tried = std::find(pressed_.begin(), pressed_.end(), ref) != pressed_.end();
    const size_t r =
        static_cast<size_t>(std::find(wanted.begin(), wanted.end(), b->Owner().Name()) -
                            wanted.begin()) +
        (tried ? wanted.size() : 0);
    if (r < rank) {
      rank = r;
      found = b;
    }
  }
  if (found != seenButton_.Get()) {
    seenButton_ = Ref<Component>(found);
    seenFrames_ = 0;
  } else if (found) {
    ++seenFrames_;
  }
  return found;
}

void Autopilot::Down(Vec2 at) {
  input_->Press(at);
  fingerDown_ = true;
  finger_ = at;
}

void Autopilot::Up() {
  input_->Release();
  fingerDown_ = false;
}

void Autopilot::Steer(Player& runner) {
  SceneObject* body = runner.swerve.moveTransform.Get();
  const float perPixel = runner.swerve.swerveSpeed * world_.FixedFrameTime();
  if (!body || perPixel == 0) {
    input_->Hold(1);
    return;
  }
  const float x = body->GetTransform().LocalPosition().x;
  const float minX = runner.swerve.border.min, maxX = runner.swerve.border.max;
  const uint64_t now = world_.FrameCount();
  // A person looks again every few frames, not every frame; the thumb keeps moving meanwhile.
  if (++framesSinceLook_ >= skill_.lookFrames || !hasTarget_) {
    float lane = ChooseLane(runner, x, minX, maxX);
    if (skill_.aimNoise > 0) {
      // An error that drifts: each look keeps most of the last one and draws the rest afresh,
      // so that its spread stays aimNoise (a uniform draw of that spread is sqrt(3) wide).
      const float keep =
          std::pow(0.5f, static_cast<float>(skill_.lookFrames) / kAimErrorHalfLifeFrames);
      aimError_ = keep * aimError_ + std::sqrt(1 - keep * keep) * skill_.aimNoise *
                                         std::sqrt(3.0f) * aimRandom_.Range(-1.0f, 1.0f);
      lane = std::clamp(lane + aimError_, std::min(minX, maxX), std::max(minX, maxX));
    }
    seen_.emplace_back(now, lane);
    framesSinceLook_ = 0;
    hasTarget_ = true;
  }
  // The thumb acts on the newest look that is at least a reaction time old.
  const auto acted = [&](const std::pair<uint64_t, float>& look) {
    return look.first + static_cast<uint64_t>(skill_.reactionFrames) <= now;
  };
  while (seen_.size() > 1 && acted(seen_[1])) seen_.pop_front();
  if (!acted(seen_.front())) {
    input_->Hold(1);
    return;
  }
  const float target = seen_.front().second;
  float pixels = std::clamp((target - x) / perPixel, -skill_.maxDragPixels, skill_.maxDragPixels);
  if (std::fabs(pixels) < 0.5f) pixels = 0;
  const float screenWidth = world_.GetSystem<Input>().ScreenSize().x;
  if (finger_.x + pixels < 20 || finger_.x + pixels > screenWidth - 20) {
    // Out of room on the glass: lift the thumb; it comes down again at its resting place.
    Up();
    return;
  }
  if (pixels == 0) {
    input_->Hold(1);
  } else {
    input_->Drag({pixels, 0}, 1);
    finger_.x += pixels;
  }
}

bool Autopilot::DragToRunner(Player& runner) {
  auto* stop = static_cast<DragStop*>(dragStop_.Get());
  DragObject* drag = DragObject::Instance(world_);
  SceneObject* thing = drag ? drag->dragThis.Get() : nullptr;
  Camera* camera = Camera::Main(world_);
  SceneObject* body = runner.swerve.moveTransform.Get();
  if (!stop || !stop->Waiting() || !thing || !thing->ActiveInTree() || !camera || !body) {
    dragging_ = false;
    dragSeenFrames_ = 0;
    return false;
  }
  if (!dragging_) {
    // A person lifts the steering thumb and, a reaction time after the surface is out, puts it
    // on the thing to drag.
    if (fingerDown_) {
      Up();
      return true;
    }
    // The finger goes where the thing is drawn: the point of the drag surface it hangs from.
    const Vec2 at = camera->WorldToScreenPoint(thing->GetTransform().Position() - drag->offset);
    if (!stop->Dragging() || !drag->CanDragged(Vec3(at.x, at.y, 0), "Plane")) return true;
    if (dragSeenFrames_++ < skill_.reactionFrames) return true;
    Down(at);
    dragging_ = true;
    return true;
  }
  // And over her, where the thing would hang at her place.
  Vec2 step = camera->WorldToScreenPoint(body->GetTransform().Position() - drag->offset) - finger_;
  const float length = step.Magnitude();
  if (length > skill_.maxDragPixels) step = step * (skill_.maxDragPixels / length);
  if (length < 0.5f) {
    input_->Hold(1);
  } else {
    input_->Drag(step, 1);
    finger_ += step;
  }
  return true;
}

void Autopilot::BeforeFrame() {
  if (!runner_) Rescan();
  // Game time stands still while a full-screen ad is in front: a person waits for it to end.
  if (world_.FrameCount() > 0 && world_.FrameTime() == 0) {
    if (fingerDown_) Up();
    pressingButton_ = false;
    seenFrames_ = 0;
    return;
  }
  if (++framesSinceButtonScan_ >= 30) RescanButtons();
  if (pressingButton_) {
    pressingButton_ = false;
    Up();
    return;
  }
  Button* button = ButtonToPress();
  if (button && seenFrames_ >= kReactionFrames) {
    if (fingerDown_) {
      Up();
      return;
    }
    auto* rect = button->Owner().GetComponent<UiRect>();
    auto* canvas = button->Owner().GetComponentInParent<Canvas>();
    if (rect && canvas) {
      const Vec2 screen = world_.GetSystem<Input>().ScreenSize();
      Down(canvas->CanvasToScreen(rect->DrawnRect().Center(), screen));
      pressed_.emplace_back(button);
      pressingButton_ = true;
      seenFrames_ = 0;
      ++presses_;
      return;
    }
  }
  auto* runner = static_cast<Player*>(runner_.Get());
  const bool running = runner && runner->IsActiveAndEnabled() && !runner->isStop;
  if (running && !button) {
    if (DragToRunner(*runner)) return;
    if (!fingerDown_) {
      const Vec2 screen = world_.GetSystem<Input>().ScreenSize();
      Down({screen.x * kThumbRest.x, screen.y * kThumbRest.y});
    } else {
      Steer(*runner);
    }
    return;
  }
  if (fingerDown_) Up();
}

}  // namespace seam
