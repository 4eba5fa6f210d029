/*
 * Plays one clip at a time by counting the seconds travelled since Play, not the clip time:
 * Advance grows that travel and ClipTime folds it into the clip by its wrap mode. Advance poses
 * the tracks through Sample, then FireEvents works out which events lie in the stretch just
 * travelled and sends them through CallEvent. Receivers may call back into the animator, so its
 * state is settled before they run and checked after each one. The cross-fade runs beside this
 * with its own travel and shows only in Skeletal.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace seam {

float AnimationClip::Length() const {
  if (length > 0) return length;
  float end = 0;
  for (const auto& t : tracks) {
    for (const auto& k : t.keys) end = std::max(end, k.time);
  }
  for (const auto& e : events) end = std::max(end, e.time);
  return end;
}

bool Animator::HasClip(std::string_view clipName) const {
  return std::any_of(clips.begin(), clips.end(),
                     [&](const auto& c) { return c && c->name == clipName; });
}

bool Animator::Play(std::string_view clipName) {
  for (const auto& c : clips) {
    if (c && c->name == clipName) {
      // A fade starts from the pose that shows most now (the blend, if one is running, ends).
      const SkeletalPose shown = Skeletal();
      // With a crossFade of 0.4 and 0.1 seconds run, the weight is 0.25: the older clip still
      // shows more, so the new fade starts from it and its own travel.
      const bool fromOld = shown.from && shown.weight < 0.5f;
      std::shared_ptr<AnimationClip> last = fromOld ? from_ : clip_;
      const double lastTravel = fromOld ? fromTravel_ : travel_;
      // Restarting the same clip does not fade, nor does leaving a clip without a skeletal one, as
      // there is no earlier pose to blend.
      if (crossFade > 0 && last && !last->skeletal.empty() && last != c) {
        from_ = std::move(last);
        fromTravel_ = lastTravel;
        fadeRun_ = 0;
      } else {
        from_ = nullptr;
      }
      clip_ = c;
      travel_ = 0;
      playing_ = true;
      fresh_ = true;
      // Changes even when the same clip is restarted, which lets FireEvents notice a Play made by
      // a receiver.
      ++playGeneration_;
      // Poses the first frame at once; events at time 0 wait for the next Advance.
      Sample(0);
      return true;
    }
  }
  Log::Write("Animator on '" + Owner().Name() + "': no clip named '" + std::string(clipName) + "'");
  return false;
}

void Animator::Stop() {
  playing_ = false;
}

void Animator::OnEnable() {
  if (!playOnEnable.empty()) Play(playOnEnable);
}

void Animator::OnFrame() {
  Advance(GetWorld().FrameTime() * std::max(0.0f, speed));
}

// Maps travel to a time within the clip without changing any state; no clip or an empty one gives
// 0.
float Animator::ClipTime(const AnimationClip* clip, double travel) {
  if (!clip) return 0;
  double len = clip->Length();
  if (len <= 0) return 0;
  switch (clip->wrap) {
    case AnimationWrap::Once:
      return static_cast<float>(std::min(travel, len));
    case AnimationWrap::Loop: {
      // For a length of 2, a travel of 5 gives 1, while a travel of 4 gives 0 here and is turned
      // into 2 below.
      double t = std::fmod(travel, len);
      // A loop that lands exactly on its end shows the end pose, not the start.
      if (t == 0 && travel > 0) t = len;
      return static_cast<float>(t);
    }
    case AnimationWrap::PingPong: {
      // One period is there and back: for a length of 2, a travel of 3 is one second into the way
      // back and gives 1.
      double c = std::fmod(travel, 2 * len);
      return static_cast<float>(c <= len ? c : 2 * len - c);
    }
  }
  return 0;
}

SkeletalPose Animator::Skeletal() const {
  SkeletalPose p;
  if (clip_ && !clip_->skeletal.empty()) {
    p.clip = clip_.get();
    p.time = ClipTime();
  }
  // Testing crossFade again here keeps the division below valid if the field was set to 0 during a
  // fade.
  if (from_ && crossFade > 0 && fadeRun_ < crossFade) {
    p.from = from_.get();
    p.fromTime = ClipTime(from_.get(), fromTravel_);
    p.weight = static_cast<float>(fadeRun_ / crossFade);
  }
  return p;
}

void Animator::Advance(float seconds) {
  if (seconds < 0) return;
  if (from_) {
    // The clip faded from keeps moving while it fades, so a stride does not freeze midway.
    fromTravel_ += seconds;
    fadeRun_ += seconds;
    if (fadeRun_ >= crossFade) from_ = nullptr;
  }
  // The fade above has already moved on, so it runs to its end even after Stop or once the clip
  // has finished.
  if (!clip_ || !playing_) return;
  std::shared_ptr<AnimationClip> clip = clip_;  // kept alive while events run
  double len = clip->Length();
  double from = travel_;
  bool includeFrom = fresh_;
  // Cleared before any event runs, so that a Play from a receiver can set it again without losing
  // it.
  fresh_ = false;
  travel_ += seconds;
  // A clip of length 0 ends on its first advance whatever its wrap mode, since there is nothing to
  // loop over.
  bool ends = clip->wrap == AnimationWrap::Once || len <= 0;
  if (ends && travel_ >= len) {
    travel_ = std::max(0.0, len);
    // Set before the events fire; a receiver that starts another clip at the end of this one would
    // otherwise have it stopped again.
    playing_ = false;
  }
  Sample(ClipTime());
  FireEvents(from, travel_, includeFrom);
}

void Animator::FireEvents(double from, double to, bool includeFrom) {
  std::shared_ptr<AnimationClip> clip = clip_;
  double len = clip->Length();
  struct Due {
    double at;
    size_t index;
  };
  std::vector<Due> due;
  auto consider = [&](double at, size_t index) {
    // The start is left out and the end included, so an event at 0.5 fires once when one advance
    // ends at 0.5 and the next begins there. Only the first advance after Play takes in its start.
    if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back({at, index});
  };
  // Each event recurs along the travelled distance: once per loop, twice per back-and-forth.
  constexpr size_t kMaxPerAdvance = 4096;
  for (size_t i = 0; i < clip->events.size() && due.size() < kMaxPerAdvance; ++i) {
    double te = clip->events[i].time;
    if (te < 0 || te > len) continue;
    bool repeats = len > 0 && clip->wrap != AnimationWrap::Once;
    if (!repeats) {
      consider(te, i);
      continue;
    }
    double period = clip->wrap == AnimationWrap::Loop ? len : 2 * len;
    // Starts at the last recurrence not after `from`. With a loop of length 2, an event at 0.5 and
    // a travel from 1.9 to 4.6, k runs from 0 to 2 and the times 2.5 and 4.5 are due.
    double k0 = std::max(0.0, std::floor((from - te) / period));
    for (double k = k0; te + k * period <= to && due.size() < kMaxPerAdvance; ++k) {
      double base = k * period;
      consider(base + te, i);
      // On the way back the event is met again: at 0.5 and 3.5 for a length of 2. At either
      // turning point both passes are the same moment, so it counts once.
      if (clip->wrap == AnimationWrap::PingPong && te > 0 && te < len) {
        consider(base + 2 * len - te, i);
      }
    }
  }
  // Times were gathered event by event, so they need sorting by travel; the stable sort keeps
  // events due at the same moment in list order.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  const uint64_t generation = playGeneration_;
  for (const Due& d : due) {
    CallEvent(clip->events[d.index]);
    // A receiver may destroy the animator, or start another clip; the rest is then void.
    if (!IsAlive() || playGeneration_ != generation) return;
  }
}

// Calls the method on each component that registers it, converting the event's data to the
// argument type that component's method takes.
void Animator::CallEvent(const AnimationEvent& e) {
  bool received = false;
  for (Component* c : Owner().Components()) {
    const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
    const MethodInfo* m = type ? type->FindMethod(e.method) : nullptr;
    if (!m) continue;
    Argument arg;
    switch (m->arg) {
      case ArgKind::None:
        break;
      case ArgKind::Bool:
        arg = Argument::Bool(e.intArgument != 0);
        break;
      case ArgKind::Int:
        arg = Argument::Int(e.intArgument);
        break;
      case ArgKind::Float:
        arg = Argument::Float(e.floatArgument);
        break;
      case ArgKind::String:
        arg = Argument::String(e.stringArgument);
        break;
      case ArgKind::Object:
        // This moves on to the next component without marking the event as received, so it is
        // logged if nothing else takes it.
        continue;  // an animation event carries no object
    }
    received = true;
    m->Invoke(*c, arg);
    if (!IsAlive()) return;
  }
  if (!received) {
    Log::Write("Animator on '" + Owner().Name() + "': event '" + e.method + "' has no receiver");
  }
}

namespace {
Transform* FindPath(Transform& root, std::string_view path) {
  Transform* t = &root;
  while (t && !path.empty()) {
    size_t slash = path.find('/');
    // "Body/Arm" looks up Body, then Arm below it. An empty path returns the root itself, and a
    // missing name ends the walk with null.
    t = t->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t;
}

// `keys` must not be empty; Sample skips such tracks before calling.
Vec3 SampleKeys(const std::vector<Keyframe>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above leave a time strictly between the first and last key, so both neighbours
  // exist. For keys at 1 and 3, a time of 1.5 gives a fraction of 0.25.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  float f = span > 0 ? (time - prev->time) / span : 1;
  return Vec3::LerpUnclamped(prev->value, next->value, f);
}
}  // namespace

// Leaves the playhead alone, so the next Advance of a playing clip poses from its own time again.
// Tracks apply in list order: of two that set the same property, the later wins.
void Animator::Sample(float clipTime) {
  if (!clip_) return;
  for (const AnimationTrack& track : clip_->tracks) {
    if (track.keys.empty()) continue;
    Transform* t = FindPath(GetTransform(), track.path);
    if (!t) continue;  // a missing child leaves the rest of the clip playing
    Vec3 v = SampleKeys(track.keys, clipTime);
    switch (track.property) {
      case AnimatedProperty::LocalPosition:
        t->SetLocalPosition(v);
        break;
      case AnimatedProperty::LocalRotation:
        // Angles are interpolated as plain numbers, so keys of 350 and 10 degrees turn back
        // through 180 rather than across 0.
        t->SetLocalEulerAngles(v);
        break;
      case AnimatedProperty::LocalScale:
        t->SetLocalScale(v);
        break;
    }
  }
}

void RegisterKeyframe(TypeRegistry& types) {
  RegisterRecord<Keyframe>(types, "Keyframe")
      .Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value);
}

void RegisterAnimationTrack(TypeRegistry& types) {
  RegisterRecord<AnimationTrack>(types, "AnimationTrack")
      .Field("path", &AnimationTrack::path)
      .Field("property", &AnimationTrack::property)
      .Field("keys", &AnimationTrack::keys);
}

void RegisterAnimationEvent(TypeRegistry& types) {
  RegisterRecord<AnimationEvent>(types, "AnimationEvent")
      .Field("time", &AnimationEvent::time)
      .Field("method", &AnimationEvent::method)
      .Field("floatArgument", &AnimationEvent::floatArgument)
      .Field("intArgument", &AnimationEvent::intArgument)
      .Field("stringArgument", &AnimationEvent::stringArgument);
}

void RegisterAnimationClip(TypeRegistry& types) {
  RegisterRecord<AnimationClip>(types, "AnimationClip")
      .Field("name", &AnimationClip::name)
      .Field("length", &AnimationClip::length)
      .Field("wrap", &AnimationClip::wrap)
      .Field("tracks", &AnimationClip::tracks)
      .Field("events", &AnimationClip::events)
      .Field("skeletal", &AnimationClip::skeletal);
}

// The registered methods can be named by animation events too, so a clip's event can call Play or
// Stop on its own animator.
void RegisterAnimator(TypeRegistry& types) {
  RegisterComponent<Animator, Component>(types, "Animator")
      .Field("clips", &Animator::clips)
      .Field("playOnEnable", &Animator::playOnEnable)
      .Field("speed", &Animator::speed)
      .Field("skeletalModel", &Animator::skeletalModel)
      .File("model")
      .Field("crossFade", &Animator::crossFade)
      .Method("Play", &Animator::Play)
      .Method("Stop", &Animator::Stop);
}

}  // namespace seam
